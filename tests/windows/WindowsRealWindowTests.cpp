// The editor in real top-level windows, the VST3's in the test host's window and the Standalone
// app's, worked through Windows' own input queue and read back from the screen after every step:
// the pointer over a knob (the help bar names it), a click on Freeze, the corner grip dragged, a
// click on Random. Each step must show on the screen as the Linux build draws the same steps
// (pictures of tools/windows/linux-references.sh), also where the display gives no vertical-blank
// signal (wine).
#include "RunningApp.h"
#include "ScreenInput.h"
#include "product/Halcyra.h"
#include "product/HalcyraEditor.h"
#include "support/HostFixture.h"
#include "support/LayoutPictures.h"
#include "support/MessagePump.h"

#include <windows.h>

namespace
{

const juce::File references { VELORIN_LINUX_REFERENCES };

juce::Image linuxPicture(const char* name)
{
    return juce::ImageFileFormat::loadFrom(references.getChildFile(name));
}

template <typename T>
T* findFirst(juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* match = dynamic_cast<T*>(child))
            return match;
        if (auto* deeper = findFirst<T>(*child))
            return deeper;
    }
    return nullptr;
}

// A window with the editor in it, as the steps see it.
struct EditorOnScreen
{
    const char* name;
    std::function<juce::Point<int>()> origin;   // the editor's top left on the screen
    std::function<juce::Point<int>()> size;     // the editor's size now
    std::function<juce::Array<float>()> sound;  // the parameters' values, where the test can read them
};

class RealWindow : public test::HostFixture
{
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // Where the editor's parts lie: the same code, laid out in this process.
        layout.reset(dynamic_cast<halcyra::Editor*>(layoutProcessor.createEditor()));
        ASSERT_NE(layout, nullptr);
        layout->setSize(872, 336);
    }

    juce::Rectangle<int> part(const char* cell) const { return layout->findComponent(cell)->getBounds(); }
    juce::Rectangle<int> helpBar() const { return layout->getHelpBar().getBounds(); }
    juce::Rectangle<int> randomButton() const
    {
        for (auto* child : layout->getRandomBar().getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*>(child); button != nullptr && button->getButtonText() == "Random")
                return layout->getLocalArea(&layout->getRandomBar(), button->getBounds());
        return {};
    }

    juce::Image shot(const EditorOnScreen& editor, const char* step)
    {
        test::pumpMessages(500);
        const auto size = editor.size();
        const auto image = test::screen::capture({ editor.origin().x, editor.origin().y, size.x, size.y });
        test::writeTestPicture(image, juce::String("windows-") + editor.name + "-" + step + ".png");
        return image;
    }

    void takeTheSteps(const EditorOnScreen& editor);

    halcyra::Halcyra layoutProcessor;
    std::unique_ptr<halcyra::Editor> layout;
};

void RealWindow::takeTheSteps(const EditorOnScreen& editor)
{
    SCOPED_TRACE(editor.name);
    ASSERT_EQ(editor.size(), juce::Point<int>(872, 336));
    const auto at = [&](juce::Rectangle<int> area) { return editor.origin() + area.getCentre(); };

    // The first frame: what Linux draws for a fresh editor.
    const auto first = shot(editor, "first");
    EXPECT_LT(test::screen::differingFraction(first, linuxPicture("linux-editor@1x.png"), first.getBounds()), 0.02);

    // The pointer over Size: the help bar names it.
    test::screen::moveTo(at(part("size")));
    const auto hovered = shot(editor, "hover");
    EXPECT_GT(test::screen::differingFraction(first, hovered, helpBar()), 0.01) << "the help bar did not change on the screen";
    EXPECT_LT(test::screen::differingFraction(hovered, linuxPicture("linux-steps-hover.png"), helpBar()), 0.02);

    // Freeze clicked: the button lights.
    test::screen::click(at(part("freeze")));
    const auto frozen = shot(editor, "freeze");
    EXPECT_GT(test::screen::differingFraction(hovered, frozen, part("freeze")), 0.2) << "Freeze did not change on the screen";
    EXPECT_LT(test::screen::differingFraction(frozen, linuxPicture("linux-steps-freeze.png"), part("freeze")), 0.03);

    // The grip dragged by a quarter of the size: the whole larger editor is drawn, not the old
    // frame stretched over stale pixels.
    auto* grip = findFirst<juce::ResizableCornerComponent>(*layout);
    ASSERT_NE(grip, nullptr);
    const auto gripAt = at(grip->getBounds());
    test::screen::drag(gripAt, gripAt + juce::Point<int>(218, 84), [] { test::pumpMessages(40); });
    test::pumpMessages(500);
    const auto grownSize = editor.size();
    EXPECT_NEAR(grownSize.x, 1090, 3);
    EXPECT_NEAR(grownSize.y, 420, 3);
    const auto grown = shot(editor, "grown");
    const auto sections = juce::Rectangle<int>(0, 70, 1090, 290); // below the header, above the help bar
    EXPECT_LT(test::screen::differingFraction(grown, linuxPicture("linux-steps-grown.png"), sections), 0.03);

    // Random: the knobs' rings move (the parts where they lie at that size).
    layout->setSize(grownSize.x, grownSize.y);
    const auto before = editor.sound();
    test::screen::click(at(randomButton()));
    const auto randomised = shot(editor, "random");
    ASSERT_EQ(randomised.getBounds(), grown.getBounds()) << "the window changed size";
    EXPECT_TRUE(before.isEmpty() || editor.sound() != before) << "the click on Random did not reach it";
    double mostChanged = 0.0; // Random may move one knob only a little, never all of them
    for (const auto* id : { "decay", "blur", "size", "predelay", "flutter", "damping" })
        mostChanged = std::max(mostChanged, test::screen::differingFraction(grown, randomised, part(id)));
    EXPECT_GT(mostChanged, 0.01) << "the knobs did not move on the screen"; // a stale screen: 0
}

TEST_F(RealWindow, TheHostedEditorShowsEveryStepOnTheScreen)
{
    ASSERT_TRUE(linuxPicture("linux-editor@1x.png").isValid()) << "no Linux pictures in " << references.getFullPathName();
    test::screen::moveTo({ 1, 1 }); // nothing hovered
    std::unique_ptr<juce::AudioProcessorEditor> editor(host->instance().createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->setTopLeftPosition(60, 60);
    editor->addToDesktop(0);
    editor->setVisible(true);
    test::pumpMessages(1000);

    takeTheSteps({ "hosted", [&] { return editor->getScreenPosition(); },
                   [&] { return juce::Point<int>(editor->getWidth(), editor->getHeight()); },
                   [this] {
                       juce::Array<float> values;
                       for (auto* parameter : host->instance().getParameters())
                           values.add(parameter->getValue());
                       return values;
                   } });
    test::pumpMessages(200);
    editor.reset();
}

// The client area of a window, on the screen.
juce::Rectangle<int> clientArea(HWND window)
{
    RECT client {};
    GetClientRect(window, &client);
    POINT topLeft { 0, 0 };
    ClientToScreen(window, &topLeft);
    return { topLeft.x, topLeft.y, client.right, client.bottom };
}

// Where `picture` lies in `window` (a capture): the offset at which it matches best, looked for
// on a sparse grid of its pixels.
juce::Point<int> findPicture(const juce::Image& window, const juce::Image& picture)
{
    juce::Point<int> best;
    auto fewest = std::numeric_limits<int>::max();
    for (int dy = 0; dy + picture.getHeight() <= window.getHeight() && dy <= 120; ++dy)
        for (int dx = 0; dx + picture.getWidth() <= window.getWidth() && dx <= 40; ++dx)
        {
            int differing = 0;
            for (int y = 0; y < picture.getHeight() && differing < fewest; y += 7)
                for (int x = 0; x < picture.getWidth(); x += 7)
                {
                    const auto p = window.getPixelAt(x + dx, y + dy), q = picture.getPixelAt(x, y);
                    differing += std::abs(p.getGreen() - q.getGreen()) > 48 ? 1 : 0;
                }
            if (differing < fewest)
            {
                fewest = differing;
                best = { dx, dy };
            }
        }
    return best;
}

TEST_F(RealWindow, TheStandaloneAppShowsEveryStepOnTheScreen)
{
    const auto fresh = linuxPicture("linux-editor@1x.png");
    ASSERT_TRUE(fresh.isValid()) << "no Linux pictures in " << references.getFullPathName();
    // A first start: the app's saved state is put aside, and back afterwards.
    const auto settings = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                              .getChildFile("Quillfern Velorin/Quillfern Velorin.settings");
    const auto putAside = settings.getSiblingFile("Quillfern Velorin.settings.aside");
    putAside.deleteFile();
    settings.moveFileTo(putAside);

    test::screen::moveTo({ 1, 1 });
    {
        test::RunningApp app(juce::File(VELORIN_WINDOWS_DIST).getChildFile("Quillfern Velorin.exe"), "Quillfern Velorin");
        ASSERT_NE(app.window(), nullptr) << "no window within 30 s";
        const auto window = static_cast<HWND>(app.window());
        SetWindowPos(window, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        test::pumpMessages(1500);
        const auto offset = findPicture(test::screen::capture(clientArea(window)), fresh);
        std::cout << "the editor lies at " << offset.toString() << " in the app's window of " << clientArea(window).toString() << "\n";
        takeTheSteps({ "standalone", [window, offset] { return clientArea(window).getPosition() + offset; },
                       [window, offset] {
                           // The window's frame puts as much on the right as on the left; the
                           // editor keeps its shape.
                           const auto width = clientArea(window).getWidth() - 2 * offset.x;
                           return juce::Point<int>(width, juce::roundToInt(width * 336.0 / 872.0));
                       },
                       [] { return juce::Array<float>(); } });
        EXPECT_TRUE(app.close()) << "the app did not close";
    }
    settings.deleteFile();
    putAside.moveFileTo(settings);
}

} // namespace
