// Reading files that are not what they should be: not regular files, shrinking while they
// are read, too large for memory.
#include "platform/file_read.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "chart/bms_header.h"
#include "child_process.h"
#include "document/data_file.h"
#include "document/song_entry.h"
#include "platform/file_error.h"
#include "program_dir_test.h"
#include "support/error_text.h"
#include "support/program_files.h"
#include "support/settings.h"

namespace {

namespace fs = std::filesystem;

// A reading that blocks would hang the test: it fails instead, ended by the alarm.
constexpr unsigned HANG_SECONDS = 20;

// Things that are not regular files, made at a path.
struct Kind {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;  // the error is "{reason}: {path}"
};

const Kind NON_REGULAR_FILES[] = {
    {"FifoWithoutWriter", [](const fs::path& p) { ::mkfifo(p.c_str(), 0666); }, "not a regular file"},
    {"EndlessDevice", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
    {"Folder", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"},
    {"Socket",
     [](const fs::path& p) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         p.string().copy(address.sun_path, sizeof address.sun_path - 1);
         ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
         ::close(fd);
     },
     "No such device or address"},  // a socket cannot be opened at all
};

// Each reader of the program, with the path it reads and what it reports.
struct Reader {
    const char* name;
    std::function<fs::path(const fs::path& dir)> path;
    std::function<std::string(const fs::path&)> report;  // the error's text, or the log
    const char* prefix;                                  // of the error's text in the report
};

std::string text_of_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const Reader READERS[] = {
    {"ReadJson", [](const fs::path& dir) { return dir / "music_data.json"; },
     [](const fs::path& path) {
         try {
             document::read_json(path);
         } catch (const platform::FileError& error) {
             return std::string(error.what());
         }
         return std::string("read");
     },
     ""},
    {"LoadConfig", [](const fs::path&) { return support::config_file(); },
     [](const fs::path&) {
         EXPECT_EQ(support::load_config(), json::Value(json::Object()));
         return text_of_file(support::log_file());
     },
     "[WARN] config load failed: "},
    {"ParseBmsHeader", [](const fs::path& dir) { return dir / "chart.bms"; },
     [](const fs::path& path) {
         const chart::BmsHeader header = chart::parse_bms_header(path);
         EXPECT_FALSE(header.title || header.genre || header.artist);
         return text_of_file(support::log_file());
     },
     "[WARN] BMS parse failed: "},
};

class FileReadTest : public ProgramDirTest {};

TEST_F(FileReadTest, OnlyRegularFilesAreReadAndOthersFailAtOnce) {
    ::alarm(HANG_SECONDS);
    for (const Kind& kind : NON_REGULAR_FILES) {
        for (const Reader& reader : READERS) {
            SCOPED_TRACE(std::string(kind.name) + " read by " + reader.name);
            const fs::path path = reader.path(dir_);
            kind.make(path);
            const std::string reported = reader.report(path);
            const std::string expected = std::string(reader.prefix) + kind.reason + ": " + path.string();
            EXPECT_NE(reported.find(expected), std::string::npos) << reported;
            fs::remove(path);
            fs::remove(support::log_file());
        }
    }
    ::alarm(0);
}

TEST_F(FileReadTest, FileShrinkingWhileItIsReadGivesTheWholeDocumentOrAnError) {
    std::vector<json::Value> entries;
    for (int i = 0; i < 2500; ++i) {
        json::Object entry = document::default_entry();
        entry.set("song_id", i);
        entries.emplace_back(std::move(entry));
    }
    const fs::path path = dir_ / "music_data.json";
    document::write_json(path, json::Value(32), entries);
    const std::string text = platform::read_file_bytes(path);
    ASSERT_GT(text.size(), 2u << 20);

    // Another program cuts the file to a tenth and writes it back whole, over and over.
    const pid_t cutter = ::fork();
    ASSERT_GE(cutter, 0);
    if (cutter == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // also when the reader crashes
        const int fd = ::open(path.c_str(), O_WRONLY);
        while (true) {
            ::ftruncate(fd, static_cast<off_t>(text.size() / 10));
            for (std::size_t done = 0; done < text.size();) {
                const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
                if (n <= 0) ::_exit(1);
                done += static_cast<std::size_t>(n);
            }
        }
    }
    int failures = 0;
    for (int read = 0; read < 40; ++read) {
        try {
            EXPECT_EQ(document::read_json(path).find("data")->as_array().size(), entries.size());
        } catch (const std::exception&) {
            ++failures;  // a cut text: an ordinary error
        }
    }
    ::kill(cutter, SIGKILL);
    ::waitpid(cutter, nullptr, 0);
    EXPECT_GT(failures, 0) << "the file was never cut while it was read";
}

#if defined(__SANITIZE_ADDRESS__)
#define ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SANITIZER 1
#endif
#endif

TEST_F(FileReadTest, FileTooLargeForMemoryIsSaidSo) {
#ifdef ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves, and ends the process "
                    "instead of failing an allocation";
#endif
    // A sparse file: large to read, but no disk space taken.
    const fs::path path = dir_ / "music_data.json";
    std::ofstream(path, std::ios::binary) << R"({"data_ver": 32, "data": []})";
    fs::resize_file(path, std::uintmax_t{1} << 30);
    const std::string outcome = run_in_child([&path] {
        // Room for the program as it is, and for far less than the file.
        std::ifstream status("/proc/self/statm");
        std::size_t pages = 0;
        status >> pages;
        const rlim_t room = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{256} << 20);
        const rlimit limit{room, room};
        ::setrlimit(RLIMIT_AS, &limit);
        try {
            document::read_json(path);
        } catch (const std::exception& error) {
            return support::error_text(error);
        }
        return std::string("read");
    });
    EXPECT_EQ(outcome, support::OUT_OF_MEMORY_TEXT);
}

}  // namespace
