// The WinMME-compatible ALSA layer against ALSA's file sink: what is written
// through the wave functions must arrive in the captured raw file byte for
// byte, and what is recorded must be the sink's source file byte for byte.
// ALSA reads $HOME/.asoundrc once, at its first use, so the fixture points
// HOME at a folder of its own before anything touches ALSA.
#include "alsa_sink.h"
#include "mme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using wavegate::MmeApi;
using wavegate::platform_mme;

namespace {

using namespace alsa_sink;

::testing::Environment* const cleanup = ::testing::AddGlobalTestEnvironment(new HomeCleanup);

// Drives platform_mme's wave functions against the ALSA file sink set up in alsa_sink.h. Playback
// passes a known signal through four prepared buffers, and the captured raw files must equal it
// byte for byte. Capture fills four buffers that must equal the sink's source file. Other tests
// cover reset, refused opens and the empty device list of a run without a default device. Each
// fixture test starts with no capture files and a fresh event, which the opens take as a
// CALLBACK_EVENT callback. Every buffer is prepared before it is queued and is reset back before
// it is unprepared, and every handle is then closed.
const GUID kSubtypeFloat = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// The block is 2 channels × 4 bytes = 8, so the rate is 44100 × 8 = 352800 bytes per second, and
// the channel mask sets one bit per channel.
WAVEFORMATEXTENSIBLE float_stereo_44100() {
    WAVEFORMATEXTENSIBLE f = {};
    f.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    f.Format.nChannels = 2;
    f.Format.nSamplesPerSec = 44100;
    f.Format.nBlockAlign = 8;
    f.Format.nAvgBytesPerSec = 44100 * 8;
    f.Format.wBitsPerSample = 32;
    f.Format.cbSize = 22;
    f.Samples.wValidBitsPerSample = 32;
    f.dwChannelMask = 3;
    f.SubFormat = kSubtypeFloat;
    return f;
}

// The block is 2 × 2 bytes = 4, giving 176400 bytes per second; cbSize stays 0 from the zero
// initialisation, so no extension follows.
WAVEFORMATEX pcm16_stereo_44100() {
    WAVEFORMATEX f = {};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 2;
    f.nSamplesPerSec = 44100;
    f.nBlockAlign = 4;
    f.nAvgBytesPerSec = 44100 * 4;
    f.wBitsPerSample = 16;
    return f;
}

class AlsaLayer : public ::testing::Test {
protected:
    // Runs once per suite, before any test reaches ALSA, because ALSA reads .asoundrc only at its
    // first use; prepare returns false when there is no sink, and the suite fails.
    static void SetUpTestSuite() { ASSERT_TRUE(prepare()); }
    void SetUp() override {
        // Removes files left by earlier tests, so captured() returns only this test's bytes.
        clear_capture();
        event = mme.createEvent();
        ASSERT_NE(event, nullptr);
    }
    void TearDown() override {
        // Guarded because a failed ASSERT in SetUp can leave event null.
        if (event) mme.closeEvent(event);
    }

    // Plays the bytes in four equal buffers, waits until all are done and
    // closes the device; returns what the sink captured.
    std::vector<char> play(const WAVEFORMATEX* format, const std::vector<char>& signal) {
        HWAVEOUT out = nullptr;
        // The event handle travels in the pointer-wide dwCallback argument.
        EXPECT_EQ(mme.waveOutOpen(&out, WAVE_MAPPER, format, DWORD_PTR(event), 0, CALLBACK_EVENT), MMSYSERR_NOERROR);
        // A failed open returns nothing, so the caller's comparison fails instead of using a null
        // handle.
        if (!out) return {};
        WAVEHDR headers[4] = {};
        // Both signals split evenly: 352800 / 4 = 88200 bytes and 176400 / 4 = 44100 bytes, each
        // 11025 whole frames. Any remainder from another size would not be played.
        size_t quarter = signal.size() / 4;
        for (int i = 0; i < 4; ++i) {
            // lpData is a non-const LPSTR, hence the cast.
            headers[i].lpData = const_cast<char*>(signal.data()) + i * quarter;
            headers[i].dwBufferLength = DWORD(quarter);
            EXPECT_EQ(mme.waveOutPrepareHeader(out, &headers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
            EXPECT_EQ(mme.waveOutWrite(out, &headers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        }
        for (const WAVEHDR& header : headers) {
            // Each completion signals the event; a generous bound only keeps a
            // broken layer from hanging the suite.
            while (!(header.dwFlags & WHDR_DONE)) {
                // The flag is rechecked after each wake, because one signal may stand for a buffer
                // other than the one being waited on.
                if (mme.waitEvent(event, 20000) == WAIT_TIMEOUT) {
                    ADD_FAILURE() << "a buffer never completed";
                    break;
                }
            }
        }
        // Buffers must be back from the device before they can be unprepared; a queued one is
        // refused with WAVERR_STILLPLAYING.
        EXPECT_EQ(mme.waveOutReset(out), MMSYSERR_NOERROR);
        for (WAVEHDR& header : headers) EXPECT_EQ(mme.waveOutUnprepareHeader(out, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        EXPECT_EQ(mme.waveOutClose(out), MMSYSERR_NOERROR);
        // Read after the close, and concatenated across files in name order.
        return captured();
    }

    const MmeApi& mme = platform_mme();
    HANDLE event = nullptr;
};

TEST_F(AlsaLayer, ListsTheDefaultDeviceAndItsCapabilities) {
    // The file-sink configuration exposes exactly one playback device.
    EXPECT_EQ(mme.waveOutGetNumDevs(), 1u);
    WAVEOUTCAPSW caps = {};
    // Both WAVE_MAPPER and id 0 name the single device; id 1 is out of range.
    ASSERT_EQ(mme.waveOutGetDevCapsW(WAVE_MAPPER, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_EQ(std::u16string(caps.szPname), u"ALSA default");
    EXPECT_EQ(caps.wChannels, 2);
    EXPECT_TRUE(caps.dwFormats & WAVE_FORMAT_96M08);
    EXPECT_EQ(mme.waveOutGetDevCapsW(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_EQ(mme.waveOutGetDevCapsW(1, &caps, sizeof caps), MMSYSERR_BADDEVICEID);

    EXPECT_EQ(mme.waveInGetNumDevs(), 1u);   // the sink records from its source file
    WAVEINCAPSW in_caps = {};
    ASSERT_EQ(mme.waveInGetDevCapsW(0, &in_caps, sizeof in_caps), MMSYSERR_NOERROR);
    EXPECT_EQ(std::u16string(in_caps.szPname), u"ALSA default");
    EXPECT_EQ(in_caps.wChannels, 2);
    EXPECT_EQ(mme.waveInGetDevCapsW(1, &in_caps, sizeof in_caps), MMSYSERR_BADDEVICEID);
}

TEST_F(AlsaLayer, FloatSignalArrivesSampleExactly) {
    WAVEFORMATEXTENSIBLE format = float_stereo_44100();
    // 352800 bytes of 8-byte frames is 44100 frames, one second.
    std::vector<char> signal = known_signal(44100 * 8);   // one second
    EXPECT_EQ(play(&format.Format, signal), signal);
}

TEST_F(AlsaLayer, Pcm16SignalArrivesSampleExactly) {
    WAVEFORMATEX format = pcm16_stereo_44100();
    std::vector<char> signal = known_signal(44100 * 4);
    EXPECT_EQ(play(&format, signal), signal);
}

TEST_F(AlsaLayer, ResetReturnsEveryQueuedBufferDone) {
    WAVEFORMATEX format = pcm16_stereo_44100();
    HWAVEOUT out = nullptr;
    // Opens id 0 directly rather than through the mapper.
    ASSERT_EQ(mme.waveOutOpen(&out, 0, &format, DWORD_PTR(event), 0, CALLBACK_EVENT), MMSYSERR_NOERROR);
    // 176400 bytes, one second per header; all four headers share this one buffer.
    std::vector<char> data(4 * 44100);
    WAVEHDR headers[4] = {};
    for (WAVEHDR& header : headers) {
        header.lpData = data.data();
        header.dwBufferLength = DWORD(data.size());
        ASSERT_EQ(mme.waveOutPrepareHeader(out, &header, sizeof header), MMSYSERR_NOERROR);
        ASSERT_EQ(mme.waveOutWrite(out, &header, sizeof header), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(mme.waveOutReset(out), MMSYSERR_NOERROR);
    for (WAVEHDR& header : headers) {
        // Done must be set and in-queue cleared, whether or not the buffer was played.
        EXPECT_EQ(header.dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
        EXPECT_EQ(mme.waveOutUnprepareHeader(out, &header, sizeof header), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(mme.waveOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(AlsaLayer, RefusesWhatWinmmRefuses) {
    HWAVEOUT out = nullptr;
    WAVEFORMATEX format = pcm16_stereo_44100();
    EXPECT_EQ(mme.waveOutOpen(&out, 1, &format, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(mme.waveOutOpen(&out, 0, nullptr, 0, 0, CALLBACK_NULL), MMSYSERR_INVALPARAM);
    WAVEFORMATEX odd = format;
    // A stereo 16-bit block is 4 bytes, so 3 must be refused.
    odd.nBlockAlign = 3;
    EXPECT_EQ(mme.waveOutOpen(&out, 0, &odd, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);
    odd = format;
    odd.wFormatTag = 0x55;   // MPEG layer 3
    EXPECT_EQ(mme.waveOutOpen(&out, 0, &odd, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);
    // No failed open writes a handle.
    EXPECT_EQ(out, nullptr);

    // With CALLBACK_NULL, no event is needed.
    ASSERT_EQ(mme.waveOutOpen(&out, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    char data[16] = {};
    WAVEHDR header = {};
    header.lpData = data;
    header.dwBufferLength = sizeof data;
    // An unprepared header is refused and never queued.
    EXPECT_EQ(mme.waveOutWrite(out, &header, sizeof header), WAVERR_UNPREPARED);
    EXPECT_EQ(mme.waveOutClose(out), MMSYSERR_NOERROR);
    // An open and close with nothing written leaves no captured bytes.
    EXPECT_TRUE(captured().empty());
}

// Records into four equal buffers, as a WinMME client does: added before the
// start, each returned with WHDR_DONE and its byte count once full.
TEST_F(AlsaLayer, CaptureFillsTheBuffersInOrderFromTheSource) {
    // A seed other than the default, so the recorded data differs from any played signal.
    std::vector<char> source = known_signal(44100 * 4, 0xC0FFEEu);
    // Written before the open, because the capture side reads the source from its next opening on.
    set_source(source);
    WAVEFORMATEX format = pcm16_stereo_44100();
    HWAVEIN in = nullptr;
    ASSERT_EQ(mme.waveInOpen(&in, WAVE_MAPPER, &format, DWORD_PTR(event), 0, CALLBACK_EVENT), MMSYSERR_NOERROR);
    // Pre-filled, so a byte the layer never writes keeps this value and shows up as a mismatch.
    std::vector<char> recorded(source.size(), 0x55);
    WAVEHDR headers[4] = {};
    size_t quarter = recorded.size() / 4;
    for (int i = 0; i < 4; ++i) {
        headers[i].lpData = recorded.data() + i * quarter;
        headers[i].dwBufferLength = DWORD(quarter);
        ASSERT_EQ(mme.waveInPrepareHeader(in, &headers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(mme.waveInAddBuffer(in, &headers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    // Nothing is recorded before the start.
    for (const WAVEHDR& header : headers) EXPECT_EQ(header.dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_INQUEUE);
    // Refused while buffers are still queued; the handle stays open and is used below.
    EXPECT_EQ(mme.waveInClose(in), WAVERR_STILLPLAYING);

    ASSERT_EQ(mme.waveInStart(in), MMSYSERR_NOERROR);
    for (const WAVEHDR& header : headers) {
        while (!(header.dwFlags & WHDR_DONE)) {
            if (mme.waitEvent(event, 20000) == WAIT_TIMEOUT) {
                ADD_FAILURE() << "a buffer never filled";
                break;
            }
        }
        // Each full buffer reports its whole length, 44100 bytes.
        EXPECT_EQ(header.dwBytesRecorded, quarter);
    }
    EXPECT_EQ(recorded, source);
    // Stop, then reset, then unprepare, then close: the teardown order the layer expects.
    EXPECT_EQ(mme.waveInStop(in), MMSYSERR_NOERROR);
    EXPECT_EQ(mme.waveInReset(in), MMSYSERR_NOERROR);
    for (WAVEHDR& header : headers) EXPECT_EQ(mme.waveInUnprepareHeader(in, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_EQ(mme.waveInClose(in), MMSYSERR_NOERROR);
}

TEST_F(AlsaLayer, CaptureResetReturnsTheBuffersEmpty) {
    WAVEFORMATEXTENSIBLE format = float_stereo_44100();
    HWAVEIN in = nullptr;
    ASSERT_EQ(mme.waveInOpen(&in, 0, &format.Format, DWORD_PTR(event), 0, CALLBACK_EVENT), MMSYSERR_NOERROR);
    // 8192 bytes shared by both headers; since capture is never started, nothing is written into
    // them.
    std::vector<char> data(8 * 1024);
    WAVEHDR headers[2] = {};
    for (WAVEHDR& header : headers) {
        header.lpData = data.data();
        header.dwBufferLength = DWORD(data.size());
        ASSERT_EQ(mme.waveInPrepareHeader(in, &header, sizeof header), MMSYSERR_NOERROR);
        ASSERT_EQ(mme.waveInAddBuffer(in, &header, sizeof header), MMSYSERR_NOERROR);
    }
    // A header that is still queued cannot be unprepared.
    EXPECT_EQ(mme.waveInUnprepareHeader(in, &headers[0], sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
    EXPECT_EQ(mme.waveInReset(in), MMSYSERR_NOERROR);
    for (WAVEHDR& header : headers) {
        EXPECT_EQ(header.dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
        // Never started, so each buffer comes back empty.
        EXPECT_EQ(header.dwBytesRecorded, 0u);
        EXPECT_EQ(mme.waveInUnprepareHeader(in, &header, sizeof header), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(mme.waveInClose(in), MMSYSERR_NOERROR);
}

// Relies on the no-device .asoundrc that prepare writes when WAVEGATE_ALSA_NO_DEVICE is set, whose
// default PCM does not exist.
TEST(AlsaLayerWithoutDevice, ListsNothing) {
    ASSERT_TRUE(prepare());
    const MmeApi& mme = platform_mme();
    EXPECT_EQ(mme.waveOutGetNumDevs(), 0u);
    EXPECT_EQ(mme.waveInGetNumDevs(), 0u);
    WAVEOUTCAPSW caps = {};
    // The mapper is refused too when no device exists.
    EXPECT_EQ(mme.waveOutGetDevCapsW(WAVE_MAPPER, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
    WAVEINCAPSW in_caps = {};
    EXPECT_EQ(mme.waveInGetDevCapsW(0, &in_caps, sizeof in_caps), MMSYSERR_BADDEVICEID);
    HWAVEIN in = nullptr;
    WAVEFORMATEX format = pcm16_stereo_44100();
    EXPECT_EQ(mme.waveInOpen(&in, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(in, nullptr);
}

}  // namespace
