// DSP objects for the mixer tests: minimal module objects that change the
// frames they are handed in a way a test can predict, and record what the
// mixer told them.
#pragma once

#include <cstring>
#include <vector>

#include "orva.h"

namespace mixer_test {

struct TestDsp {
    enum Action {
        kDouble,   // every sample x 2
        kStretch,  // every frame twice: hands back twice the frames it got
        kSwallow,  // keeps nothing: hands back no frame
    };

    ORVA_DSP_OBJECT object;
    Action action = kDouble;
    int resets = 0;
    float last_gain = 0.0f;
    std::vector<uint32_t> modes;  // the channel mode word of each call
    bool* closed = nullptr;

    static TestDsp* of(ORVA_HANDLE handle) { return reinterpret_cast<TestDsp*>(handle); }

    static void ORVA_CALLBACK close(ORVA_HANDLE handle) {
        TestDsp* self = of(handle);
        if (self->closed) *self->closed = true;
        delete self;
    }

    static uint32_t ORVA_CALLBACK process(ORVA_HANDLE handle, ORVA_FRAMEBUFFER* frames, void* record) {
        TestDsp* self = of(handle);
        const uint32_t mode = static_cast<const uint32_t*>(record)[1];
        self->last_gain = static_cast<const float*>(record)[3];
        self->modes.push_back(mode);
        const uint32_t channels = ORVA_CHANNEL_COUNT(mode);
        uint32_t count = 0;
        void* data = nullptr;
        ORVA_FrameBuffer_GetValidFrames(frames, &count);
        ORVA_FrameBuffer_Get(frames, &data);
        float* samples = static_cast<float*>(data);
        switch (self->action) {
            case kDouble:
                for (uint32_t i = 0; i < count * channels; ++i) samples[i] *= 2.0f;
                break;
            case kStretch: {
                std::vector<float> stretched;
                for (uint32_t f = 0; f < count; ++f)
                    for (int copy = 0; copy < 2; ++copy)
                        stretched.insert(stretched.end(), samples + f * channels, samples + (f + 1) * channels);
                void* added = nullptr;
                ORVA_FrameBuffer_Prepare(frames, channels * 4, count, &added);
                ORVA_FrameBuffer_Get(frames, &data);
                std::memcpy(data, stretched.data(), stretched.size() * sizeof(float));
                break;
            }
            case kSwallow:
                ORVA_FrameBuffer_Reset(frames);
                break;
        }
        return 1;
    }

    static uint32_t ORVA_CALLBACK reset(ORVA_HANDLE handle) {
        ++of(handle)->resets;
        return 1;
    }

    static TestDsp* make(ORVA_INSTANCE* owner, Action action = kDouble) {
        auto* self = new TestDsp();
        std::memset(&self->object, 0, sizeof(self->object));
        self->object.Header.Header = ORVA_HANDLE_HEADER{close, ORVA_KIND_DSP, owner};
        self->object.Process = process;
        self->object.Reset = reset;
        self->object.Coefficient = 0.5f;
        self->action = action;
        return self;
    }
};

}  // namespace mixer_test
