// The one set of handle checks every export runs.
#include <gtest/gtest.h>

#include "core/handle.h"

namespace {

void ORVA_CALLBACK no_close(ORVA_HANDLE) {}

// A non-null owner word for the records below. Rows that fail on ownership use nullptr instead.
ORVA_INSTANCE* const kOwner = reinterpret_cast<ORVA_INSTANCE*>(0x1000);

struct Case {
    // Used as the failure message for each row.
    const char* name;
    ORVA_HANDLE_HEADER header;
    // When true, the check receives nullptr instead of the header.
    bool null_handle;
};

// Runs a check on a record and reports its result and the last error.
template <typename Check>
std::pair<bool, uint32_t> run(Check check, const Case& c) {
    // The last error is preset to 99, so a returned 99 means the check left it unchanged.
    ORVA_SetLastError(99);
    // Each run checks its own copy of the row's header.
    ORVA_HANDLE_HEADER header = c.header;
    const bool ok = check(c.null_handle ? nullptr : &header);
    return {ok, ORVA_GetLastError()};
}

TEST(HandleChecks, TypedObjects) {
    const struct {
        Case c;
        bool ok;
        uint32_t error;
    } cases[] = {
        {{"null", {}, true}, false, 1},
        {{"no owner", {no_close, ORVA_KIND_BUFFER, nullptr}, false}, false, 1},
        {{"no close", {nullptr, ORVA_KIND_BUFFER, kOwner}, false}, false, 1},
        {{"other kind", {no_close, ORVA_KIND_STREAM, kOwner}, false}, false, 27},
        {{"right kind", {no_close, ORVA_KIND_BUFFER, kOwner}, false}, true, 99},
        {{"qualified kind", {no_close, ORVA_KIND_BUFFER | ORVA_KIND_KEPT, kOwner}, false}, true, 99},
    };
    // A null handle, a missing owner or a missing close all give error 1, and a different kind
    // gives 27. The ORVA_KIND_KEPT bit added to a buffer kind does not stop the record from
    // matching.
    for (const auto& row : cases) {
        auto [ok, error] = run([](const void* h) { return orva::check_typed(h, ORVA_KIND_BUFFER); }, row.c);
        EXPECT_EQ(ok, row.ok) << row.c.name;
        EXPECT_EQ(error, row.error) << row.c.name;
    }
    // A decoder object is checked by its kind id like any typed object.
    auto [ok, error] = run([](const void* h) { return orva::check_typed(h, ORVA_KIND_DECODER & 0xFF); },
                           Case{"decoder", {no_close, ORVA_KIND_DECODER, kOwner}, false});
    // The expected kind is passed as the low byte of ORVA_KIND_DECODER, and a record carrying the
    // full ORVA_KIND_DECODER value passes.
    EXPECT_TRUE(ok);
    EXPECT_EQ(error, 99u);
}

TEST(HandleChecks, ModuleObjects) {
    const struct {
        Case c;
        bool ok;
        uint32_t error;
    } cases[] = {
        {{"null", {}, true}, false, 1},
        {{"no owner", {no_close, ORVA_KIND_DEVICE, nullptr}, false}, false, 1},
        {{"engine object", {no_close, ORVA_KIND_STREAM, kOwner}, false}, false, 27},
        {{"device", {no_close, ORVA_KIND_DEVICE, kOwner}, false}, true, 99},
        {{"dsp switched off", {no_close, ORVA_KIND_DSP | ORVA_KIND_DSP_OFF, kOwner}, false}, true, 99},
    };
    for (const auto& row : cases) {
        // A device and a DSP record with ORVA_KIND_DSP_OFF set both pass. An engine stream record
        // is refused with 27, and a missing owner with 1.
        auto [ok, error] = run(orva::check_module_object, row.c);
        EXPECT_EQ(ok, row.ok) << row.c.name;
        EXPECT_EQ(error, row.error) << row.c.name;
    }
}

TEST(HandleChecks, SourceSides) {
    const struct {
        Case c;
        bool input_ok;
        uint32_t input_error;
        bool output_ok;
        uint32_t output_error;
        bool source_ok;
        uint32_t source_error;
    } cases[] = {
        // A null handle fails the side checks without a last error.
        {{"null", {}, true}, false, 99, false, 99, false, 1},
        {{"input", {no_close, ORVA_KIND_INPUT, kOwner}, false}, true, 99, false, 27, true, 99},
        {{"group", {no_close, ORVA_KIND_INPUT_GROUP, kOwner}, false}, true, 99, false, 27, true, 99},
        {{"output", {no_close, ORVA_KIND_OUTPUT, kOwner}, false}, false, 27, true, 99, true, 99},
        {{"attached input", {no_close, ORVA_KIND_INPUT | ORVA_KIND_ATTACHED, kOwner}, false}, true, 99, false, 27, true, 99},
        {{"stream", {no_close, ORVA_KIND_STREAM, kOwner}, false}, false, 27, false, 27, false, 1},
    };
    // Each row runs through all three checks. An input, a group or an attached input passes the
    // input side, and only an output passes the output side. check_source accepts all of these,
    // but refuses a stream with 1 rather than 27.
    for (const auto& row : cases) {
        auto [in_ok, in_error] = run(orva::check_input_side, row.c);
        EXPECT_EQ(in_ok, row.input_ok) << row.c.name;
        EXPECT_EQ(in_error, row.input_error) << row.c.name;
        auto [out_ok, out_error] = run(orva::check_output_side, row.c);
        EXPECT_EQ(out_ok, row.output_ok) << row.c.name;
        EXPECT_EQ(out_error, row.output_error) << row.c.name;
        auto [src_ok, src_error] = run(orva::check_source, row.c);
        EXPECT_EQ(src_ok, row.source_ok) << row.c.name;
        EXPECT_EQ(src_error, row.source_error) << row.c.name;
    }
}

}  // namespace
