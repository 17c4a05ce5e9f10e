// The cloud engine alone, in the 256-sample chunks the processor gives it.
#include "BenchmarkCounters.h"
#include "product/engine/CloudEngine.h"

#include <random>
#include <vector>
#include <xmmintrin.h>

namespace
{

// The values double as the benchmark's arguments 0, 1 and 2, so the order here must match the Arg
// list below.
enum class Voice
{
    defaults,
    shimmer,
    freeze
};

void engineChunks(benchmark::State& state)
{
    // Turns on flush-to-zero and denormals-are-zero for this thread, keeping the other control
    // bits, so that decaying tails are not timed with slow denormal arithmetic.
    _mm_setcsr(_mm_getcsr() | 0x8040u);
    const auto voice = static_cast<Voice>(state.range(0));
    halcyra::EngineSettings settings;
    settings.shimmer = voice == Voice::shimmer ? 0.5f : 0.0f;
    settings.freeze = voice == Voice::freeze;

    halcyra::CloudEngine engine;
    engine.prepare(48000.0f, settings);

    std::mt19937 random(1);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    std::vector<float> inputLeft(48000), inputRight(48000);
    for (size_t i = 0; i < inputLeft.size(); ++i)
    {
        inputLeft[i] = noise(random);
        inputRight[i] = noise(random);
    }

    float left[256], right[256];
    size_t position = 0;
    for (auto _ : state)
    {
        std::copy_n(inputLeft.data() + position, 256, left);
        std::copy_n(inputRight.data() + position, 256, right);
        engine.setSettings(settings);
        engine.process(left, right, 256);
        engine.takeShimmerEnergy();
        benchmark::DoNotOptimize(left[0]);
        // The modulus is 47744, so position stays at most 47743 and a 256-sample copy ends within
        // the 48000. After 47616 comes 47872, which wraps to 128, so the second pass cuts the
        // noise at different places.
        position = (position + 256) % (inputLeft.size() - 256);
    }
    reportPerSample(state, 256.0);
}

BENCHMARK(engineChunks)->ArgName("voice")->Arg(0)->Arg(1)->Arg(2);

} // namespace
