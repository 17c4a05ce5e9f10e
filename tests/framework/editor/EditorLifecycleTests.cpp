// The product's editor opened and closed again and again in-process while the audio thread
// runs, its timers firing in between: nothing reaches a closed editor (the sanitizers watch every
// access) and nothing piles up on the heap from one opening to the next.
#include "product/Halcyra.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <malloc.h>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime's allocator interface (GCC does not ship the header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{

size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

void openAndClose(juce::AudioProcessor& processor, int rounds)
{
    for (int round = 0; round < rounds; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        editor->setSize(editor->getWidth() + round % 3, editor->getHeight());
        editor->createComponentSnapshot(editor->getLocalBounds(), true, round % 2 == 0 ? 1.0f : 1.5f);
        test::pumpMessages(round % 10 == 0 ? 60 : 2); // now and then long enough for every timer
        editor.reset();
        test::pumpMessages(1);
    }
}

TEST(EditorLifecycle, OpensAndClosesAHundredTimesWhileAudioRuns)
{
    halcyra::Halcyra processor;
    processor.prepareToPlay(48000.0, 256);
    std::atomic<bool> running { true };
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        juce::Random noise(3);
        while (running)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample(c, i, noise.nextFloat() - 0.5f);
            processor.processBlock(buffer, midi);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    openAndClose(processor, 10); // caches (fonts, backdrop, knob bodies) fill on the first openings
    const auto before = heapInUse();
    openAndClose(processor, 90);
    const auto after = heapInUse();
    running = false;
    audio.join();

    EXPECT_EQ(processor.getActiveEditor(), nullptr);
    // A leaked editor holds far more than this (its frame image alone is over a megabyte).
    EXPECT_LT(static_cast<double>(after) - static_cast<double>(before), 256.0 * 1024.0);
}

} // namespace
