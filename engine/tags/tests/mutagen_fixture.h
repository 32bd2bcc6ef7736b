// Tests that exchange files with mutagen, the tagger most Linux music
// programs use: Python snippets run on files in a fresh folder. Native builds
// only; python3-mutagen is a test prerequisite.
#pragma once

#if !defined(_WIN32)

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "prerequisite.h"
#include "streams/tests/temp_folder.h"
#include "tags/tests/test_tag.h"

namespace tag_test {

// The first Python that has mutagen (Debian installs it for the system
// Python, which a developer's own python3 may not be); "" when none has.
inline std::string python_with_mutagen() {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        const std::string probe = std::string(python) + " -c 'import mutagen' >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) return python;
    }
    return "";
}

class MutagenTest : public TagTest {
protected:
    void SetUp() override {
        TagTest::SetUp();
        python = python_with_mutagen();
        SKIP_WITHOUT_PREREQUISITE(!python.empty(), "python3-mutagen");
    }

    // Runs the Python code with the file's path as sys.argv[1]; its output.
    std::string run(const std::string& code, const std::filesystem::path& file) {
        const std::filesystem::path script = folder.path() / "script.py";
        const std::filesystem::path output = folder.path() / "output.txt";
        std::ofstream(script) << code;
        const std::string command =
            python + " '" + script.string() + "' '" + file.string() + "' > '" + output.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << code;
        std::ifstream in(output);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void write_file(const std::filesystem::path& path, const Bytes& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    Bytes read_file(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // The file opened for reading and writing; ORVA_Stream_Close it before
    // mutagen reads what was written.
    ORVA_STREAM* file_stream(const std::filesystem::path& path) {
        ORVA_STREAM* s = nullptr;
        EXPECT_EQ(ORVA_Stream_Create(instance, ORVA_STREAM_FILE, &s), 1u);
        EXPECT_EQ(ORVA_Stream_Open(s, ::wide(path).c_str(), ::wide("rwb").c_str()), 1u);
        return keep(s);
    }

    TempFolder folder;
    std::string python;
};

}  // namespace tag_test

#endif  // !_WIN32
