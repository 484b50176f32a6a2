/*
 * Keeps one process-wide choice of SoundFont behind a mutex. SetShowSoundFont checks the show's
 * file and stores its path or a problem text; OpenWithShowSoundFont reads that choice for each
 * sink and records a problem when the file fails to load. The two getters report the outcome.
 */
#include "engine/Sources/kestrun/sound_font_choice.h"

#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "core/Sources/showdata/show_sound_font.h"
#include "kit/cout_buffer.h"

namespace ke2 {
namespace {

constexpr const char* kStockPlays = "the stock SoundFont (TimGM6mb) plays instead.";

// The mutex guards both strings. A problem that is not empty means the stock SoundFont plays, even
// if showSoundFont still holds a path.
struct Choice {
    std::mutex mutex;
    std::string showSoundFont;  // empty: the stock one
    std::string problem;
};

Choice& TheChoice() {
    static Choice choice;
    return choice;
}

}  // namespace

void SetShowSoundFont(const std::string& showFolder) {
    const std::string path = showFolder.empty() ? std::string() : zarn_midi::ShowSoundFontPath(showFolder);
    std::string problem;
    std::error_code error;
    // A folder without a SoundFont in it is worth a warning; a show with no such folder gets the
    // stock one silently. The error code keeps the exists check from throwing.
    if (path.empty() && !showFolder.empty() &&
        std::filesystem::exists(zarn_midi::ShowSoundFontFolder(showFolder), error)) {
        problem = "The show's soundfont folder holds no SoundFont (.sf2 or .sf3); " + std::string(kStockPlays);
    } else if (!path.empty()) {
        if (const std::string damage = zarn_midi::SoundFontFileProblem(path); !damage.empty()) {
            problem = "The show's SoundFont \"" + std::filesystem::path(path).filename().string() + "\" " + damage +
                      "; " + kStockPlays;
        }
    }
    if (!problem.empty()) kit::CoutBuffer() << "WARNING: " << problem << kit::endl;
    Choice& choice = TheChoice();
    std::lock_guard lock(choice.mutex);
    choice.showSoundFont = problem.empty() ? path : std::string();
    choice.problem = problem;
}

std::string SoundFontPlaying() {
    Choice& choice = TheChoice();
    std::lock_guard lock(choice.mutex);
    // The second test matters after a failed load, which sets the problem but leaves the path in
    // place.
    if (choice.showSoundFont.empty() || !choice.problem.empty()) return midi_platform::FluidSynthOptions::kDefaultSoundFont;
    return choice.showSoundFont;
}

std::string SoundFontProblem() {
    Choice& choice = TheChoice();
    std::lock_guard lock(choice.mutex);
    return choice.problem;
}

std::unique_ptr<midi_platform::FluidSynthSink> OpenWithShowSoundFont(
    const std::function<std::unique_ptr<midi_platform::FluidSynthSink>(const midi_platform::FluidSynthOptions&)>& open,
    midi_platform::FluidSynthOptions options) {
    Choice& choice = TheChoice();
    std::string wanted;
    {
        // Only the copy is made under the lock, so `open` runs without it.
        std::lock_guard lock(choice.mutex);
        // Once it failed, the show's SoundFont is not tried again with every
        // output opened.
        if (choice.problem.empty()) wanted = choice.showSoundFont;
    }
    const std::string stock = midi_platform::FluidSynthOptions::kDefaultSoundFont;
    if (wanted.empty()) {
        options.soundFont = stock;
        return open(options);
    }
    std::string why;
    try {
        options.soundFont = wanted;
        return open(options);
    } catch (const std::exception& error) {
        why = error.what();
    }
    options.soundFont = stock;
    // If the stock SoundFont fails too, its exception leaves here before a problem is recorded, so
    // the show's file is not blamed and is tried again at the next open.
    auto sink = open(options);
    const std::string name = std::filesystem::path(wanted).filename().string();
    const std::string problem = "The show's SoundFont \"" + name + "\" does not load (" + why + "); " + kStockPlays;
    {
        std::lock_guard lock(choice.mutex);
        choice.problem = problem;
    }
    kit::CoutBuffer() << "WARNING: " << problem << kit::endl;
    return sink;
}

}  // namespace ke2
