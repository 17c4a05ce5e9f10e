# JUCE 7.0.5's VST3 client, mended (see FixedPluginWrappers.cmake for how the copies are made).

# VST3.
# - Blocks: a block longer than the host declared (VST3 forbids it) ran past the wrapper's scratch
#   buffers, sized at the declared length: it is processed in pieces of that length, as the LV2
#   copy does. A host that declares 0 gets the wrapper's own default of 1024.
# - State size: the wrapper read a host's state stream whole, up to 100 MB when the host gives its
#   size and without any limit otherwise (a stream of about 4 GB crashed inside JUCE's
#   MemoryOutputStream): a state beyond ambient::maxStateBytes (16 MB) is refused unread.
# - Programs: a normalised program value outside 0..1 (a program index beyond the last) loaded the
#   last program; it is ignored.
# - Threads: the wrapper marked the thread inside a host's parameter change with a thread_local,
#   which glibc allocates on each new thread's first touch (the host's audio thread, at its first
#   parameter change): a small lock-free set of thread ids does it instead.
# - Audio: the wrapper copies each bus's channel mapping (which holds a std::vector) on every block
#   before it reads the input channels. The copy becomes a reference. The header is shadowed for
#   the VST3 wrapper only, through an include folder searched before JUCE's modules, which works
#   only while the wrapper includes it with angle brackets: checked here.
# - State: the wrapper trusts the size field of the private-data trailer it appends to the state
#   (an unsigned subtraction that wraps, then a read far outside the block). The block is split by
#   our own ambient::splitVst3State instead, which checks the field (and which the state fuzzer
#   drives). The private data itself (the host-side bypass flag) was read with JUCE's tree reader,
#   which trusts the counts it reads (a few bytes claiming millions of entries stall the host for
#   seconds): ambient::readVst3PrivateBypass reads the flag instead.
function(velorin_use_fixed_vst3_client vst3_target)
    set(folder "${CMAKE_BINARY_DIR}/fixed_wrappers/vst3")
    set(wrapper "${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
    velorin_require_line("${wrapper}" "#include <juce_audio_processors/format_types/juce_VST3Common.h>")
    set(common_1_old "const auto mapping = map[busIndex];")
    set(common_1_new "const auto& mapping = map[busIndex]; // a reference: copying it allocates")
    velorin_write_fixed_copy("${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h" "${folder}/juce_audio_processors/format_types/juce_VST3Common.h"
        common_1_old common_1_new)
    target_include_directories(${vst3_target} BEFORE PRIVATE "${folder}")

    set(fixed "${CMAKE_BINARY_DIR}/fixed_wrappers/juce_VST3_Wrapper_fixed.cpp")
    set(vst3_1_old "#include \"../utility/")
    set(vst3_1_new "#include \"${JUCE_MODULES_DIR}/juce_audio_plugin_client/utility/")
    set(vst3_2_old "#include <juce_audio_processors/format_types/juce_VST3Common.h>")
    set(vst3_2_new "#include <juce_audio_processors/format_types/juce_VST3Common.h>\n#include \"framework/processor/StateLimits.h\"\n#include \"framework/processor/Vst3StateTrailer.h\"")
    set(vst3_3_old [==[        auto size = (uint64) sizeAsInt;

        // Check if this data was written with a newer JUCE version
        // and if it has the JUCE private data magic code at the end
        auto jucePrivDataIdentifierSize = std::strlen (kJucePrivateDataIdentifier);

        if ((size_t) size >= jucePrivDataIdentifierSize + sizeof (int64))
        {
            auto buffer = static_cast<const char*> (data);

            String magic (CharPointer_UTF8 (buffer + size - jucePrivDataIdentifierSize),
                          CharPointer_UTF8 (buffer + size));

            if (magic == kJucePrivateDataIdentifier)
            {
                // found a JUCE private data section
                uint64 privateDataSize;

                std::memcpy (&privateDataSize,
                             buffer + ((size_t) size - jucePrivDataIdentifierSize - sizeof (uint64)),
                             sizeof (uint64));

                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);

                if (privateDataSize > 0)
                    setJucePrivateStateInformation (buffer + size, static_cast<int> (privateDataSize));

                size -= sizeof (uint64);
            }
        }

        if (size > 0)
            pluginInstance->setStateInformation (data, static_cast<int> (size));]==])
    set(vst3_3_new [==[        // The trailer's size field is checked against the block before anything is read.
        const auto parts = ambient::splitVst3State (data, sizeAsInt);

        if (parts.privateData != nullptr)
            setJucePrivateStateInformation (parts.privateData, parts.privateSize);

        if (parts.documentSize > 0)
            pluginInstance->setStateInformation (data, parts.documentSize);]==])
    set(vst3_4_old [==[                auto privateData = ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));
                setBypassed (static_cast<bool> (privateData.getProperty ("Bypass", var (false))));]==])
    set(vst3_4_new [==[                // Only the flag, read without JUCE's tree reader (which trusts the counts it reads).
                setBypassed (ambient::readVst3PrivateBypass (data, sizeInBytes));]==])
    set(vst3_5_old [==[            if      (processSetup.symbolicSampleSize == Vst::kSample32) processAudio<float>  (data);
            else if (processSetup.symbolicSampleSize == Vst::kSample64) processAudio<double> (data);
            else jassertfalse;]==])
    set(vst3_5_new [==[            processInPieces (data);]==])
    set(vst3_6_old [==[    void preparePlugin (double sampleRate, int bufferSize, CallPrepareToPlay callPrepareToPlay)
    {]==])
    set(vst3_6_new [==[    // A block longer than the host declared in setupProcessing (VST3 forbids it, but the client's
    // scratch buffers are sized for the declared length) is processed in pieces of that length:
    // the same samples as a host that declared the whole length gives, and nothing allocated.
    struct PieceBuses
    {
        static constexpr int maxBuses = 16, maxChannels = 64;
        Vst::AudioBusBuffers buses[maxBuses];
        void* channels[maxChannels];

        // The host's buses from `offset` on; false when they are more than this holds.
        bool take (const Vst::AudioBusBuffers* from, Steinberg::int32 count, Steinberg::int32 offset, bool doubles)
        {
            if (count < 0 || count > maxBuses || (count > 0 && from == nullptr))
                return false;

            int used = 0;
            const auto sampleBytes = doubles ? sizeof (double) : sizeof (float);

            for (Steinberg::int32 b = 0; b < count; ++b)
            {
                buses[b] = from[b];
                auto** source = doubles ? reinterpret_cast<void**> (from[b].channelBuffers64)
                                        : reinterpret_cast<void**> (from[b].channelBuffers32);
                const auto n = from[b].numChannels;

                if (source == nullptr)
                    continue;

                if (n < 0 || used + n > maxChannels)
                    return false;

                for (Steinberg::int32 c = 0; c < n; ++c)
                    channels[used + c] = source[c] != nullptr ? static_cast<char*> (source[c]) + (size_t) offset * sampleBytes : nullptr;

                if (doubles)
                    buses[b].channelBuffers64 = reinterpret_cast<Vst::Sample64**> (channels + used);
                else
                    buses[b].channelBuffers32 = reinterpret_cast<Vst::Sample32**> (channels + used);

                used += n;
            }

            return true;
        }
    };

    void processInPieces (Vst::ProcessData& data)
    {
        if (data.numSamples <= preparedBlockSize)
        {
            processWhole (data);
            return;
        }

        const auto doubles = processSetup.symbolicSampleSize == Vst::kSample64;

        for (Steinberg::int32 done = 0; done < data.numSamples;)
        {
            const auto length = jmin ((Steinberg::int32) preparedBlockSize, data.numSamples - done);
            PieceBuses inputs, outputs;

            if (! inputs.take (data.inputs, data.numInputs, done, doubles) || ! outputs.take (data.outputs, data.numOutputs, done, doubles))
                return; // more buses or channels than any layout of this plug-in has: nothing is processed

            auto piece = data;
            piece.numSamples = length;
            piece.inputs = inputs.buses;
            piece.outputs = outputs.buses;
            processWhole (piece);

            // The play head of the next piece stands where it begins.
            processContext.projectTimeSamples += length;
            processContext.continousTimeSamples += length;
            done += length;
        }
    }

    void processWhole (Vst::ProcessData& data)
    {
        if      (processSetup.symbolicSampleSize == Vst::kSample32) processAudio<float>  (data);
        else if (processSetup.symbolicSampleSize == Vst::kSample64) processAudio<double> (data);
        else jassertfalse;
    }

    void preparePlugin (double sampleRate, int bufferSize, CallPrepareToPlay callPrepareToPlay)
    {
        // A host that declares no maximum block gets the client's own default.
        bufferSize = bufferSize > 0 ? bufferSize : 1024;
        preparedBlockSize = bufferSize;]==])
    set(vst3_7_old "    Vst::ProcessSetup processSetup;")
    set(vst3_7_new "    Vst::ProcessSetup processSetup;\n    int preparedBlockSize = 1024; // the longest piece the client's scratch buffers hold")
    set(vst3_8_old [==[        bool setNormalized (Vst::ParamValue v) override
        {
            const auto programValue = getProgramValueFromNormalised (v);]==])
    set(vst3_8_new [==[        bool setNormalized (Vst::ParamValue v) override
        {
            if (! (v >= 0.0 && v <= 1.0))
                return false; // a program the plug-in does not have: ignored

            const auto programValue = getProgramValueFromNormalised (v);]==])
    set(vst3_9_old [==[             && size < 1024 * 1024 * 100) // (some hosts seem to return junk for the size)]==])
    set(vst3_9_new [==[             && size <= ambient::maxStateBytes) // larger: refused, not read]==])
    set(vst3_10_old [==[                if (bytesRead <= 0 || (status != kResultTrue && ! getHostType().isWavelab()))
                    break;

                allData.write (buffer, static_cast<size_t> (bytesRead));]==])
    set(vst3_10_new [==[                if (bytesRead <= 0 || (status != kResultTrue && ! getHostType().isWavelab()))
                    break;

                // A stream longer than any state the plug-in reads is refused, not read whole.
                if (allData.getDataSize() + static_cast<size_t> (bytesRead) > static_cast<size_t> (ambient::maxStateBytes))
                    return false;

                allData.write (buffer, static_cast<size_t> (bytesRead));]==])
    set(vst3_11_old [==[static thread_local bool inParameterChangedCallback = false;

static void setValueAndNotifyIfChanged (AudioProcessorParameter& param, float newValue)
{
    if (param.getValue() == newValue)
        return;

    const InParameterChangedCallbackSetter scopedSetter { inParameterChangedCallback };
    param.setValueNotifyingHost (newValue);
}]==])
    set(vst3_11_new [==[// Which threads are inside setValueAndNotifyIfChanged, whose parameter listener must not send
// the host's own change back to it. Kept without thread-local storage: glibc allocates a
// run-time-loaded module's thread-locals on each thread's first touch, and that touch came on the
// host's audio thread, with the first parameter change it brought. A thread finds its slot by id.
class ThreadsInParameterCallback
{
public:
    bool containsThisThread() const noexcept
    {
        const auto self = Thread::getCurrentThreadId();

        for (const auto& slot : slots)
            if (slot.load (std::memory_order_acquire) == self)
                return true;

        return false;
    }

    int enter() noexcept
    {
        const auto self = Thread::getCurrentThreadId();

        for (int i = 0; i < numSlots; ++i)
        {
            Thread::ThreadID empty = nullptr;

            if (slots[i].compare_exchange_strong (empty, self, std::memory_order_acq_rel))
                return i;
        }

        return -1; // more threads at once than slots: the change echoes back, which is harmless
    }

    void leave (int slot) noexcept
    {
        if (slot >= 0)
            slots[slot].store (nullptr, std::memory_order_release);
    }

private:
    static constexpr int numSlots = 32;
    std::atomic<Thread::ThreadID> slots[numSlots] {};
};

static ThreadsInParameterCallback threadsInParameterCallback;

static void setValueAndNotifyIfChanged (AudioProcessorParameter& param, float newValue)
{
    if (param.getValue() == newValue)
        return;

    const auto slot = threadsInParameterCallback.enter();
    param.setValueNotifyingHost (newValue);
    threadsInParameterCallback.leave (slot);
}]==])
    set(vst3_12_old "        if (inParameterChangedCallback || inSetState)")
    set(vst3_12_new "        if (threadsInParameterCallback.containsThisThread() || inSetState)")
    set(vst3_13_old [==[          host (h)
    {
        inParameterChangedCallback = false;
]==])
    set(vst3_13_new [==[          host (h)
    {
]==])
    velorin_write_fixed_copy("${wrapper}" "${fixed}"
        vst3_1_old vst3_1_new vst3_2_old vst3_2_new vst3_3_old vst3_3_new vst3_4_old vst3_4_new vst3_5_old vst3_5_new
        vst3_6_old vst3_6_new vst3_7_old vst3_7_new vst3_8_old vst3_8_new vst3_9_old vst3_9_new vst3_10_old vst3_10_new
        vst3_11_old vst3_11_new vst3_12_old vst3_12_new vst3_13_old vst3_13_new)
    get_target_property(vst3_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(TRANSFORM vst3_sources REPLACE ".*/juce_audio_plugin_client_VST3\\.cpp$" "${fixed}")
    set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${vst3_sources}")
endfunction()
