// Component properties through their typed keys: a value reads back as the key's type, a value of
// another type or none reads as the fallback, and a key still names the property JUCE stores.
#include "kit/PropertyAccess.h"

#include <gtest/gtest.h>

namespace
{

TEST(PropertyAccess, ValuesReadBackAsTheirKeysTypeAndStrangersAsTheFallback)
{
    juce::Component component;
    tw::setProperty(component, tw::keys::knobRole, 2);
    tw::setProperty(component, tw::keys::varyRange, 0.25);
    tw::setProperty(component, tw::keys::helpName, juce::String("Size"));
    tw::setProperty(component, tw::keys::parameterIDs, juce::StringArray { "a", "b" });
    tw::setProperty(component, tw::keys::onDark, true);
    EXPECT_EQ(tw::getProperty(component, tw::keys::knobRole, -1), 2);
    EXPECT_DOUBLE_EQ(tw::getProperty(component, tw::keys::varyRange, 0.0), 0.25);
    EXPECT_EQ(tw::getProperty(component, tw::keys::helpName), "Size");
    EXPECT_EQ(tw::getProperty(component, tw::keys::parameterIDs), juce::StringArray({ "a", "b" }));
    EXPECT_TRUE(tw::getProperty(component, tw::keys::onDark, false));
    EXPECT_EQ(component.getProperties()["twKnobRole"], juce::var(2)); // the name JUCE stores it under

    // Absent, or written by code that ignored the key's type.
    EXPECT_EQ(tw::getProperty(component, tw::keys::darkTop, 7), 7);
    EXPECT_FALSE(tw::hasProperty(component, tw::keys::darkTop));
    component.getProperties().set(tw::keys::varyLive, "not a number");
    component.getProperties().set(tw::keys::helpText, 3);
    component.getProperties().set(tw::keys::parameterIDs, "a");
    EXPECT_DOUBLE_EQ(tw::getProperty(component, tw::keys::varyLive, -1.0), -1.0);
    EXPECT_EQ(tw::getProperty(component, tw::keys::helpText, juce::String("none")), "none");
    EXPECT_TRUE(tw::getProperty(component, tw::keys::parameterIDs).isEmpty());
}

} // namespace
