// Saving a file: replaced or rewritten in place, what is refused, the temporary names
// and the removal of what killed saves left.
#include "platform/file_save.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "child_process.h"
#include "platform/file_read.h"
#include "platform/process_setup.h"

namespace {

namespace fs = std::filesystem;

// The count is of copies, not bytes: repeat(85, "あ") gives 255 bytes, as the character takes three
// in UTF-8. A count of zero or less gives an empty string.
std::string repeat(int count, const std::string& text) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// The stream is a temporary, flushed and closed at the end of the statement, so the next step sees
// the whole text. An existing file is emptied and written again under the same inode, so its hard
// links and mode stay.
void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A file that the subject of run_unprivileged() owns.
fs::path subjects_file(const fs::path& path, mode_t mode) {
    // Written before the mode is set: with 0444 a user other than root could no longer open the
    // file for writing.
    write_text(path, "old");
    ::chmod(path.c_str(), mode);
    if (::geteuid() == 0) {
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        EXPECT_EQ(::lchown(path.c_str(), UNPRIVILEGED_ID, UNPRIVILEGED_ID), 0);
    }
    return path;
}

// Looks at one level only and gives a set, so two listings compare equal whatever order the folder
// yields its entries in.
std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) names.insert(item.path().filename().string());
    return names;
}

class FileSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() puts the name it chose over the X's in this buffer, which is why the string
        // must be writable and why folder_ is taken from it afterwards.
        std::string pattern = (fs::temp_directory_path() / "file_save_test_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        ::chmod(folder_.c_str(), 0755);  // reachable by the unprivileged subject
    }
    void TearDown() override {
        // Cases leave folders at 0555, from which a user other than root cannot remove entries, so
        // write permission comes back before remove_all(). Links are passed over because chmod()
        // would follow them and change their target.
        for (const auto& item : fs::recursive_directory_iterator(folder_)) {
            if (item.is_directory() && !item.is_symlink()) ::chmod(item.path().c_str(), 0755);
        }
        fs::remove_all(folder_);
    }

    // A folder of its own for one case, writable by the unprivileged subject.
    fs::path case_folder(const std::string& name) const {
        // The name must be new within the test: create_directory() accepts a folder that is
        // already there, and its old files would then show up in names_in(). The mode is set
        // separately because the umask cuts the one given at creation.
        const fs::path folder = folder_ / name;
        fs::create_directory(folder);
        ::chmod(folder.c_str(), 0777);
        return folder;
    }

    fs::path folder_;
};

// The test tells these apart by the inode: a replaced file has a new one, a file written in place
// keeps its own, and a refused save leaves a regular file with its old content.
enum class Way { Replaced, InPlace, Refused };

struct WayCase {
    const char* name;
    // Runs in the test process before the save, inside a fresh folder of mode 0777. The path it
    // returns need not exist.
    std::function<fs::path(const fs::path& folder)> prepare;  // returns the path to save
    Way way;
    const char* reason = nullptr;  // of a refusal: the error is "{reason}: {path}"
    bool needs_root = false;       // only root can give a file to another user
};

const WayCase WAY_CASES[] = {
    {"OwnFileInAWritableFolder", [](const fs::path& f) { return subjects_file(f / "music_data.json", 0644); },
     Way::Replaced},
    {"FolderThatTakesNoNewFile",
     [](const fs::path& f) {
         // The file has to exist before the folder becomes 0555. After that no temporary file can
         // be made beside it, but the subject owns the file and may still write to it.
         const fs::path path = subjects_file(f / "music_data.json", 0644);
         ::chmod(f.c_str(), 0555);
         return path;
     },
     Way::InPlace},
    {"HardLinkedFile",
     [](const fs::path& f) {
         // Replacing would give the new content to one name and leave second_name.json on the old
         // inode with the old content.
         const fs::path path = subjects_file(f / "music_data.json", 0644);
         fs::create_hard_link(path, f / "second_name.json");
         return path;
     },
     Way::InPlace},
    {"AnotherUsersFile",
     [](const fs::path& f) {
         // The folder would take a temporary file and mode 0666 allows writing, so both ways are
         // open. A file made by the subject would belong to the subject, though, and the owner is
         // compared after the save.
         write_text(f / "music_data.json", "old");  // the test runs as root: root's file
         ::chmod((f / "music_data.json").c_str(), 0666);
         return f / "music_data.json";
     },
     Way::InPlace, nullptr, true},
    {"SymbolicLink",
     [](const fs::path& f) {
         // The link's target is relative, so it is resolved from the folder of the link. The save
         // is given the link: target.json must get a new inode while link.json stays a link.
         subjects_file(f / "target.json", 0644);
         fs::create_symlink("target.json", f / "link.json");
         return f / "link.json";
     },
     Way::Replaced},
    {"ReadOnlyFile", [](const fs::path& f) { return subjects_file(f / "music_data.json", 0444); }, Way::Refused,
     "Permission denied"},
    {"ReadOnlyFileInAFolderThatTakesNoNewFile",
     [](const fs::path& f) {
         // Neither way is open here: the file cannot be written and the folder takes no temporary
         // file.
         const fs::path path = subjects_file(f / "music_data.json", 0444);
         ::chmod(f.c_str(), 0555);
         return path;
     },
     Way::Refused, "Permission denied"},
    {"NewFileInAFolderThatTakesNoNewFile",
     [](const fs::path& f) {
         ::chmod(f.c_str(), 0555);
         return f / "music_data.json";
     },
     Way::Refused, "Permission denied"},
    {"Fifo",
     [](const fs::path& f) {
         ::mkfifo((f / "music_data.json").c_str(), 0666);
         // Nothing reads this FIFO, so a plain blocking open for writing would wait for a reader
         // and hang the test.
         return f / "music_data.json";
     },
     Way::Refused, "not a regular file"},
    {"Folder",
     [](const fs::path& f) {
         fs::create_directory(f / "music_data.json");
         return f / "music_data.json";
     },
     Way::Refused, "Is a directory"},
    {"MissingFolder", [](const fs::path& f) { return f / "missing" / "music_data.json"; }, Way::Refused,
     "No such file or directory"},
    {"FolderThatIsAFile", [](const fs::path& f) { return subjects_file(f / "file", 0644) / "music_data.json"; },
     Way::Refused, "Not a directory"},
};

// What a save changed: the file named by a path, with links followed.
struct FileState {
    bool exists = false;
    ino_t inode = 0;
    uid_t owner = 0;
    mode_t mode = 0;
    // Holds the type bits alone, and 0 if nothing is at the path. For a symbolic link it says
    // link, while mode describes the target.
    mode_t link_kind = 0;  // of the path itself
};

// A path that leads to no file keeps the defaults, so its mode of 0 does not count as a regular
// file. A dangling link would still have its link_kind set.
FileState state_of(const fs::path& path) {
    FileState state;
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0) state.link_kind = info.st_mode & S_IFMT;
    if (::stat(path.c_str(), &info) != 0) return state;
    state.exists = true;
    state.inode = info.st_ino;
    state.owner = info.st_uid;
    state.mode = info.st_mode;
    return state;
}

TEST_F(FileSaveTest, ReplacesOrWritesInPlaceOrRefusesAsTheUserMay) {
    for (const WayCase& c : WAY_CASES) {
        SCOPED_TRACE(c.name);
        if (c.needs_root && ::geteuid() != 0) continue;
        const fs::path folder = case_folder(c.name);
        const fs::path path = c.prepare(folder);
        const FileState before = state_of(path);
        // Taken after prepare(), so that files the case itself made are not counted as left by the
        // save.
        const std::set<std::string> names_before = names_in(folder);

        // The save runs as the unprivileged subject, since root would pass the permission checks
        // these cases depend on. A refusal comes back as the text of the error in place of
        // "saved".
        const std::string outcome = run_unprivileged([&path] {
            platform::save_file(path, "new");
            return std::string("saved");
        });

        const FileState after = state_of(path);
        EXPECT_EQ(names_in(folder), names_before);  // no temporary file left, nothing else touched
        EXPECT_EQ(after.link_kind, before.link_kind);
        if (c.way == Way::Refused) {
            EXPECT_EQ(outcome, std::string(c.reason) + ": " + path.string());
            // Refused cases also include a missing file, a FIFO and a folder, which have no old
            // content to read.
            if (S_ISREG(before.mode)) {
                EXPECT_EQ(platform::read_file_bytes(path), "old");
            }
            continue;
        }
        ASSERT_EQ(outcome, "saved");
        EXPECT_EQ(platform::read_file_bytes(path), "new");
        EXPECT_EQ(after.mode, before.mode);
        if (c.way == Way::InPlace) {
            EXPECT_EQ(after.inode, before.inode);
            EXPECT_EQ(after.owner, before.owner);
            // Goes through each name in the folder, so for the hard-linked file the second name
            // must show the new content too. In-place cases may therefore hold nothing but the
            // saved file and its links.
            for (const std::string& name : names_in(folder)) EXPECT_EQ(platform::read_file_bytes(folder / name), "new");
        } else {
            EXPECT_NE(after.inode, before.inode);
        }
    }
}

// In place, nothing changes until the first write; from then on the file holds only the
// start of the new content, never new content joined to the old tail.
TEST_F(FileSaveTest, InPlaceACutSaveLeavesOnlyTheStartOfTheNewContent) {
    const fs::path folder = case_folder("cut");
    const fs::path path = folder / "music_data.json";
    // The old text is 36000 bytes and the new one 8000, so a file that was not emptied first would
    // show an old tail of 28000 bytes.
    const std::string old_text = repeat(3000, "old content ");
    const std::string new_text = repeat(2000, "NEW ");
    write_text(path, old_text);
    fs::create_hard_link(path, folder / "second_name.json");
    {
        // The inner block ends the saver before the file is read: one that wrote nothing must
        // leave the old content.
        platform::FileSaver saver(path);
        EXPECT_TRUE(saver.in_place());
        EXPECT_FALSE(saver.target_changed());
    }
    EXPECT_EQ(platform::read_file_bytes(path), old_text);

    // A cut of 0 passes an empty write, which already counts as the first one: the file is emptied
    // and target_changed() is true. The last cut, 7999, lacks a single byte.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, new_text.size() - 1}) {
        SCOPED_TRACE(cut);
        // Rewrites the same inode, so the hard link holds and each round is saved in place again.
        write_text(path, old_text);
        {
            platform::FileSaver saver(path);
            saver.write(std::string_view(new_text).substr(0, cut));
            EXPECT_TRUE(saver.target_changed());
        }  // dropped before commit(), as by a failure or a kill
        EXPECT_EQ(platform::read_file_bytes(path), new_text.substr(0, cut));
    }
}

// Another program that writes beyond what a save in place wrote leaves no tail after it.
TEST_F(FileSaveTest, InPlaceTheFileEndsWhereTheNewContentEnds) {
    const fs::path folder = case_folder("tail");
    const fs::path path = folder / "music_data.json";
    write_text(path, "old");
    fs::create_hard_link(path, folder / "second_name.json");
    platform::FileSaver saver(path);
    ASSERT_TRUE(saver.in_place());
    saver.write("new");
    // Opening with in and out keeps the content. Writing 14 bytes at offset 100 makes the file 114
    // bytes long, and commit() has to cut it back to 3.
    std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out).seekp(100) << "written beyond";
    EXPECT_TRUE(saver.commit());
    EXPECT_EQ(platform::read_file_bytes(path), "new");
}

// A new file is committed without replacing one that appeared under its name meanwhile,
// unless asked to.
TEST_F(FileSaveTest, NewFileDoesNotReplaceOneThatAppearedUnlessAsked) {
    const fs::path folder = case_folder("appeared");
    const fs::path path = folder / "music_data.json";
    {
        platform::FileSaver saver(path);
        saver.write("ours");
        EXPECT_TRUE(saver.commit(platform::AppearedFile::keep));  // nothing appeared
    }
    EXPECT_EQ(platform::read_file_bytes(path), "ours");
    fs::remove(path);

    // The saver is made while no file has the name, and the other file is written after that. The
    // other way round it would be saving an existing file, not a new one.
    platform::FileSaver saver(path);
    saver.write("ours");
    write_text(path, "another program's");
    EXPECT_FALSE(saver.commit(platform::AppearedFile::keep));
    EXPECT_EQ(platform::read_file_bytes(path), "another program's");
    // A commit that returned false leaves the saver usable: it can be tried again, and the content
    // already written goes in once replacing is allowed.
    EXPECT_FALSE(saver.commit(platform::AppearedFile::keep));  // it is still there
    EXPECT_TRUE(saver.commit(platform::AppearedFile::replace));
    EXPECT_EQ(platform::read_file_bytes(path), "ours");
    EXPECT_EQ(names_in(folder), std::set<std::string>{"music_data.json"});
}

TEST_F(FileSaveTest, NewFileGetsTheUsualPermissionBits) {
    // A new file gets 0666 without the bits of the mask: 0666 & ~027 = 0640. The mask belongs to
    // the whole process, so it is put back before anything is checked.
    const mode_t old_mask = ::umask(027);
    platform::save_file(folder_ / "fresh.json", "x");
    ::umask(old_mask);
    EXPECT_EQ(fs::status(folder_ / "fresh.json").permissions(), static_cast<fs::perms>(0640));

    // 0604 differs from what either mask would give a new file by way of 0666 & ~027, so the check
    // shows that the bits come from the existing file.
    write_text(folder_ / "existing.json", "old");
    ::chmod((folder_ / "existing.json").c_str(), 0604);
    platform::save_file(folder_ / "existing.json", "new");
    EXPECT_EQ(fs::status(folder_ / "existing.json").permissions(), static_cast<fs::perms>(0604));
}

TEST_F(FileSaveTest, FileSizeLimitFailsTheSaveWithoutEndingTheProcess) {
    struct Case {
        const char* name;
        bool hard_linked;       // saved in place
        // Null for the save in place, which has emptied the file by the time the limit stops it.
        const char* left_over;  // the content afterwards, when it must be whole
    };
    const Case cases[] = {{"Replaced", false, "previous content"}, {"InPlace", true, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = case_folder(c.name);
        const fs::path path = folder / "music_data.json";
        write_text(path, "previous content");
        if (c.hard_linked) fs::create_hard_link(path, folder / "second_name.json");
        const std::set<std::string> names_before = names_in(folder);

        // The limit stops the write after 1000 bytes; by default the system would then end
        // the process.
        const std::string outcome = run_in_child([&path] {
            // The default action is set first, so that an ignored signal inherited from the parent
            // cannot let the test pass without prepare_process().
            std::signal(SIGXFSZ, SIG_DFL);
            platform::prepare_process();
            // Set in the child alone, as a process that lowers its hard limit cannot raise it
            // again without privilege.
            const rlimit limit{1000, 1000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            platform::save_file(path, std::string(5000, 'x'));
            return std::string("saved");
        });
        EXPECT_EQ(outcome, "File too large: " + path.string());
        EXPECT_EQ(names_in(folder), names_before);
        if (c.left_over != nullptr) {
            EXPECT_EQ(platform::read_file_bytes(path), c.left_over);
        }
    }
}

TEST_F(FileSaveTest, TemporaryNameFitsBesideTheLongestNames) {
    // The usual limit for a name is 255 bytes. A temporary name adds 15 to the target's, so even
    // 248 bytes would grow to 263; cut to 200 bytes, the name comes to 215.
    const std::string names[] = {
        repeat(250, "a") + ".json",  // 255 bytes, the longest name
        repeat(243, "b") + ".json",  // 248 bytes
        repeat(85, "あ"),            // 255 bytes of three-byte characters
    };
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const std::string& name = names[i];
        SCOPED_TRACE(name);
        const fs::path folder = case_folder("case" + std::to_string(i));
        platform::save_file(folder / name, "first");  // a new file
        platform::save_file(folder / name, "second");  // replacing it
        EXPECT_EQ(platform::read_file_bytes(folder / name), "second");
        EXPECT_EQ(names_in(folder), std::set<std::string>{name});
    }
}

TEST_F(FileSaveTest, SaveRemovesWhatKilledSavesOfTheSameFileLeftAndNothingElse) {
    struct Case {
        std::string target;
        std::string start;  // of its temporary names: "." + the name cut to 200 bytes + "."
    };
    // In the last case 66 characters take 198 bytes and a 67th would end at 201, so the cut falls
    // back to 198.
    const Case cases[] = {
        {"music_data.json", ".music_data.json."},
        {repeat(250, "a") + ".json", "." + repeat(200, "a") + "."},
        {repeat(85, "あ"), "." + repeat(66, "あ") + "."},  // 200 bytes would split a character
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.target);
        const fs::path folder = case_folder("case" + std::to_string(i));
        write_text(folder / c.target, "old");
        // Six letters or digits between the start and ".saving" mark a leftover, with digits alone
        // or lower case alone counting too.
        const std::string removed[] = {c.start + "Ab3dE9.saving", c.start + "zzzzzz.saving", c.start + "000000.saving"};
        for (const std::string& name : removed) write_text(folder / name, "left by a killed save");
        // Near misses: five or seven characters, a hyphen among the six, something after the
        // suffix, no suffix, no leading dot, and the temporary name of another file.
        const std::string kept_files[] = {
            c.start + "Ab3dE.saving",       c.start + "Ab3dE99.saving", c.start + "Ab-dE9.saving",
            c.start + "Ab3dE9.saving.bak",  c.start + "Ab3dE9",         c.start.substr(1) + "Ab3dE9.saving",
            ".other.json.Ab3dE9.saving",    "victim",
        };
        for (const std::string& name : kept_files) write_text(folder / name, "not ours");
        // "Folder" and "Link00" are six characters long, so these names match in full and it is
        // their type that keeps them. The link leads to victim, whose content would show if a save
        // had written through it.
        fs::create_directory(folder / (c.start + "Folder.saving"));
        fs::create_symlink("victim", folder / (c.start + "Link00.saving"));

        platform::save_file(folder / c.target, "new");

        std::set<std::string> expected(std::begin(kept_files), std::end(kept_files));
        expected.insert({c.target, c.start + "Folder.saving", c.start + "Link00.saving"});
        EXPECT_EQ(names_in(folder), expected);
        EXPECT_EQ(platform::read_file_bytes(folder / "victim"), "not ours");
        EXPECT_EQ(platform::read_file_bytes(folder / c.target), "new");
    }
}

}  // namespace
