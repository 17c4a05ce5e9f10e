// The built LV2 binary instantiated as each kind of host instantiates it, with the features it
// gives: Audacity's 8-byte atom:Int for the maximum block length, a long, no block length at all,
// no bounded-block-length feature. Only a host without the URID map is refused (the plug-in
// cannot run without it). And the description a host reads says "released" and asks for no more.
#include "support/HostFixture.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>
#include <map>
#include <string>

namespace
{

// Gives the plug-in the host's side of the URID feature: a number for each URI, the same one each
// time it is asked. The test maps its own option keys and types through the same object, so its
// numbers and the plug-in's agree.
class UridMap
{
public:
    // A lambda without captures converts to the plain C function pointer the feature needs, so the
    // object travels as the handle. The handle is this object's address: a copy's feature would
    // still call the original.
    LV2_URID_Map feature { this, [](LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*>(handle)->map(uri); } };

    LV2_URID map(const char* uri)
    {
        // Numbers start at 1 because 0 means "no URID" in LV2. A known URI is not inserted again
        // and keeps its number: A, B, A gives 1, 2, 1.
        const auto [it, added] = ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1));
        return it->second;
    }

private:
    std::map<std::string, LV2_URID> ids;
};

// The plug-in's descriptor from its binary, as a host that does not use lilv finds it.
class Binary
{
public:
    Binary()
    {
        const auto so = test::builtLV2Bundle().getChildFile("libQuillfern Velorin.so");
        // RTLD_NOW resolves the functions at load, so an undefined one fails here and not in the
        // middle of a test.
        handle = dlopen(so.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        // Index 0 is the binary's first plug-in. If the load or the lookup fails, the descriptor
        // stays null, which the test checks before using it.
        if (auto* entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(handle, "lv2_descriptor")))
            descriptor = entry(0);
    }
    ~Binary()
    {
        if (handle != nullptr)
            dlclose(handle);
    }

    void* handle = nullptr;
    // Points into the loaded library, so it is valid only until dlclose.
    const LV2_Descriptor* descriptor = nullptr;
};

TEST(LV2Instantiation, EveryHostsBlockLengthAndFeaturesAreTaken)
{
    Binary binary;
    ASSERT_NE(binary.descriptor, nullptr) << dlerror();
    ASSERT_STREQ(binary.descriptor->URI, "https://quillfern.audio/plugins/velorin");

    UridMap uris;
    const auto blockLength = uris.map(LV2_BUF_SIZE__maxBlockLength);
    const int32_t int4 = 1024;
    const int64_t int8 = 2048;

    // Type and size are set apart so that a row can pair them as a host does, even an Int of 8
    // bytes.
    struct Case
    {
        const char* host;
        LV2_URID type;
        uint32_t size;
        const void* value;
        bool options, bounded, map, instantiates;
    };
    const Case cases[] = {
        { "Audacity: an atom:Int 8 bytes long", uris.map(LV2_ATOM__Int), 8, &int8, true, true, true, true },
        { "an atom:Long, no bounded block length", uris.map(LV2_ATOM__Long), 8, &int8, true, false, true, true },
        { "a 4-byte atom:Int", uris.map(LV2_ATOM__Int), 4, &int4, true, true, true, true },
        { "a block length of another type", uris.map(LV2_ATOM__String), 4, &int4, true, true, true, true },
        { "no options at all", 0, 0, nullptr, false, false, true, true },
        { "no URID map", uris.map(LV2_ATOM__Int), 4, &int4, true, true, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.host);
        // The all-zero second entry ends the array, which carries no count.
        const LV2_Options_Option options[] = { { LV2_OPTIONS_INSTANCE, 0, blockLength, c.size, c.type, c.value },
                                               { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        const LV2_Feature mapFeature { LV2_URID__map, &uris.feature };
        const LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options) };
        const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        std::vector<const LV2_Feature*> features;
        if (c.map)
            features.push_back(&mapFeature);
        if (c.options)
            features.push_back(&optionsFeature);
        if (c.bounded)
            features.push_back(&boundedFeature);
        // The list also ends at a null, so this comes after the optional entries; with no options
        // it holds just the map and the null.
        features.push_back(nullptr);

        // LV2 wants the bundle path with its trailing separator, which getFullPathName leaves out.
        const auto bundle = test::builtLV2Bundle().getFullPathName() + "/";
        auto* instance = binary.descriptor->instantiate(binary.descriptor, 48000.0, bundle.toRawUTF8(), features.data());
        EXPECT_EQ(instance != nullptr, c.instantiates);
        // A refused instance has nothing to activate or clean up, and the remaining rows still
        // run.
        if (instance == nullptr)
            continue;
        binary.descriptor->activate(instance);
        binary.descriptor->deactivate(instance);
        binary.descriptor->cleanup(instance);
    }
}

TEST(LV2Instantiation, TheDescriptionSaysReleasedAndRequiresOnlyTheUridMap)
{
    const auto dsp = test::builtLV2Bundle().getChildFile("dsp.ttl").loadFileAsString();
    const auto minor = dsp.fromFirstOccurrenceOf("lv2:minorVersion ", false, false).getIntValue();
    // A missing file or version reads as 0, which would pass the even check below.
    EXPECT_GT(minor, 0);
    EXPECT_EQ(minor % 2, 0); // even: a release
    EXPECT_EQ(minor, 200);   // 1.0.0
    const auto required = dsp.fromFirstOccurrenceOf("lv2:requiredFeature", false, false).upToFirstOccurrenceOf(";", false, false);
    // Equality, not contains: a second required feature after a comma would fail here.
    EXPECT_EQ(required.trim(), "urid:map");
    const auto optional = dsp.fromFirstOccurrenceOf("lv2:optionalFeature", false, false).upToFirstOccurrenceOf(";", false, false);
    EXPECT_TRUE(optional.contains("bufs:boundedBlockLength")) << optional;
    EXPECT_TRUE(optional.contains("opts:options")) << optional;
}

} // namespace
