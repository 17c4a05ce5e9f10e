// The editor after the steps the Windows suite takes through a real window: the pointer over
// Size, Freeze clicked, the window grown by its grip to 1090 x 420. Drawn here for the Windows
// suite to compare with what the Windows display shows (tools/windows/linux-references.sh copies
// the pictures).
#include "EditorUseFixture.h"
#include "support/LayoutPictures.h"

using test::EditorUse;

TEST_F(EditorUse, PicturesOfTheStepsTheWindowsSuiteTakes)
{
    ASSERT_EQ(editor->getWidth(), 872);
    const auto picture = [this](const char* name) {
        test::pumpMessages(300); // the help bar looks every 50 ms
        return test::writeTestPicture(editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f), name);
    };

    auto& size = knob("size").getSlider();
    mouse->move(size, size.getLocalBounds().getCentre().toFloat());
    test::pumpMessages(100);
    EXPECT_EQ(editor->getHelpBar().getShown().name, "Size");
    EXPECT_TRUE(picture("linux-steps-hover.png"));

    auto* freeze = editor->findComponent("freeze");
    ASSERT_NE(freeze, nullptr);
    click(*freeze);
    EXPECT_GT(plain("freeze"), 0.5f);
    EXPECT_TRUE(picture("linux-steps-freeze.png"));

    editor->setSize(1090, 420);
    mouse->move(*editor, { 1086.0f, 416.0f }); // where the dragged grip leaves the pointer
    EXPECT_TRUE(picture("linux-steps-grown.png"));
}
