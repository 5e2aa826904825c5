#pragma once
// Modal dialogs behind one interface, so that tests can answer them without blocking.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "toolkit/interp.h"

namespace tk {

// The answer to a yes/no/cancel question; closing the question counts as cancel.
enum class Answer { yes, no, cancel };

struct FileType {
    std::string name;
    std::vector<std::string> patterns;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The chosen path, or the empty text when cancelled. The dialog starts in `folder`
    // (the toolkit's choice when it is empty or no folder), a save dialog with
    // `file_name` proposed.
    virtual std::string open_file(const std::string& title, const std::vector<FileType>& types,
                                  const std::filesystem::path& folder) = 0;
    // The chosen paths (several may be chosen), none when cancelled.
    virtual std::vector<std::string> open_files(const std::string& title, const std::vector<FileType>& types,
                                                const std::filesystem::path& folder) = 0;
    virtual std::string save_file(const std::string& title, const std::string& default_extension,
                                  const std::vector<FileType>& types, const std::filesystem::path& folder,
                                  const std::string& file_name) = 0;
    virtual void show_error(const std::string& title, const std::string& message) = 0;
    virtual void show_info(const std::string& title, const std::string& message) = 0;
    // `default_answer`, yes or no, is the button that Return presses.
    virtual bool ask_yes_no(const std::string& title, const std::string& message, Answer default_answer) = 0;
    bool ask_yes_no(const std::string& title, const std::string& message) {
        return ask_yes_no(title, message, Answer::yes);
    }
    virtual Answer ask_yes_no_cancel(const std::string& title, const std::string& message) = 0;
    // A question with the answers `buttons`, the last of which stands for not going on
    // (closing the question answers it); Return presses `default_button`. The index of
    // the answer.
    virtual std::size_t ask_choice(const std::string& title, const std::string& message,
                                   const std::vector<std::string>& buttons, std::size_t default_button) = 0;
};

// The toolkit's own modal dialogs. The event loop (and so pending timers) keeps running
// while one is open. A message box's text gets room for a Japanese line of
// MESSAGE_LINE_CHARACTERS (japanese_dialogs.h).
class TkDialogs : public Dialogs {
public:
    explicit TkDialogs(Interp& interp) : interp_(interp) {}
    std::string open_file(const std::string& title, const std::vector<FileType>& types,
                          const std::filesystem::path& folder) override;
    std::vector<std::string> open_files(const std::string& title, const std::vector<FileType>& types,
                                        const std::filesystem::path& folder) override;
    std::string save_file(const std::string& title, const std::string& default_extension,
                          const std::vector<FileType>& types, const std::filesystem::path& folder,
                          const std::string& file_name) override;
    void show_error(const std::string& title, const std::string& message) override;
    void show_info(const std::string& title, const std::string& message) override;
    using Dialogs::ask_yes_no;
    bool ask_yes_no(const std::string& title, const std::string& message, Answer default_answer) override;
    Answer ask_yes_no_cancel(const std::string& title, const std::string& message) override;
    std::size_t ask_choice(const std::string& title, const std::string& message,
                           const std::vector<std::string>& buttons, std::size_t default_button) override;

private:
    // Runs the dialog command `words` and returns its answer.
    std::string show(std::initializer_list<Obj> words);

    Interp& interp_;
};

}  // namespace tk
