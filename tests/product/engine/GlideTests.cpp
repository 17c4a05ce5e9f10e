// Every setting glide lands exactly on its target, up and down, at every rate the engine runs:
// the 30 ms one-pole's step falls below half a unit of the float's precision some hundreds of
// units short of most targets, where it would stay for ever.
#include "product/engine/SettingGlides.h"
#include "product/engine/StableMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using halcyra::SettingGlides;

TEST(SettingGlides, EveryGlideLandsOnItsTarget)
{
    struct Move
    {
        SettingGlides::Setting setting;
        float from, to;
    };
    const Move moves[] = {
        { SettingGlides::decay, 8.0f, 2.0f },      { SettingGlides::decay, 0.2f, 60.0f },    { SettingGlides::flutter, 0.2f, 1.0f },
        { SettingGlides::flutter, 0.9f, 0.0f },    { SettingGlides::blur, 0.6f, 1.0f },      { SettingGlides::blur, 1.0f, 0.35f },
        { SettingGlides::damping, 0.35f, 0.7f },   { SettingGlides::damping, 1.0f, 0.01f },  { SettingGlides::diffusion, 0.8f, 0.3f },
        { SettingGlides::diffusion, 0.0f, 0.999f }, { SettingGlides::modDepth, 0.3f, 0.8f }, { SettingGlides::modDepth, 0.7f, 0.1f },
        { SettingGlides::highcut, 12000.0f, 9000.0f }, { SettingGlides::highcut, 200.0f, 20000.0f },
        { SettingGlides::lowcut, 60.0f, 300.0f },  { SettingGlides::lowcut, 2000.0f, 10.0f },
    };
    for (const auto rate : { 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f })
        for (const auto& move : moves)
        {
            SCOPED_TRACE(::testing::Message() << "setting " << move.setting << " from " << move.from << " to " << move.to << " at " << rate);
            const auto timeConstant = 0.03f * rate;
            SettingGlides glides;
            glides.setCoefficient(1.0f - halcyra::stableExp(-1.0f / timeConstant));
            SettingGlides::Values values {};
            values[move.setting] = move.from;
            glides.setTargets(values);
            glides.snap();
            values[move.setting] = move.to;
            glides.setTargets(values);
            ASSERT_TRUE(glides.isMoving());

            // A float's precision spans about 2^24: the one-pole covers it in ln(2^24), about 17
            // time constants, and stalls before that.
            int samples = 0;
            while (glides.isMoving() && samples < static_cast<int>(25.0f * timeConstant))
            {
                glides.step();
                ++samples;
            }
            EXPECT_FALSE(glides.isMoving()) << "after " << samples << " samples";
            EXPECT_EQ(glides[move.setting], move.to);
            // It glides: halfway there after about ln 2 time constants, not at once.
            EXPECT_GT(samples, static_cast<int>(2.0f * timeConstant));
        }
}

} // namespace
