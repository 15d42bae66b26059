/*
 * Turns start at login on and off by writing or removing one desktop entry file. status() reads
 * the file back through DesktopEntry and decides whether it starts this program, and setEnabled()
 * acts on that answer, so an entry that is already right is not rewritten. entryText() has to
 * produce what status() accepts, or enabling would not show as enabled. File system failures come
 * out as LoginItemError carrying the errno value.
 */
#include "AutostartLoginItem.h"

#include "DesktopEntry.h"
#include "ProgramPath.h"
#include "app/AppInfo.h"
#include "io/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace movlet {

namespace {

constexpr const char* errorDomain = "AutostartLoginItem";

std::string folderOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

[[noreturn]] void fail(int code, const std::string& what)
{
    throw LoginItemError(errorDomain, code, what + ": " + std::strerror(code));
}

} // namespace

AutostartLoginItem::AutostartLoginItem(std::string programPath, std::string entryPath)
    : program(std::move(programPath)), path(std::move(entryPath))
{
}

std::unique_ptr<AutostartLoginItem> AutostartLoginItem::forCurrentUser(const std::map<std::string, std::string>& environment)
{
    // Relative values are invalid by the base-directory rules and are ignored.
    std::string config;
    // A value of /home/u/cfg is used as it stands; one like cfg lacks the leading slash and falls
    // through to HOME.
    if (const auto xdg = environment.find("XDG_CONFIG_HOME"); xdg != environment.end() && xdg->second.starts_with('/')) {
        config = xdg->second;
    } else if (const auto home = environment.find("HOME"); home != environment.end()) {
        config = home->second + "/.config";
    }
    return std::make_unique<AutostartLoginItem>(currentProgramPath(),
                                                config + "/autostart/" + AppInfo::applicationID + ".desktop");
}

AutostartLoginItem::Status AutostartLoginItem::status() const
{
    // Without a program path there is nothing to compare the entry with, whatever the file holds.
    if (program.empty()) {
        return Status::notFound;
    }
    std::ifstream file(path);
    if (!file) {
        return Status::notRegistered;
    }
    std::stringstream text;
    text << file.rdbuf();
    const auto keys = DesktopEntry::mainGroup(text.str());
    // A missing key reads as empty text, so no Hidden key means not switched off, and no Type key
    // means not ours.
    const auto value = [&keys](const std::string& key) {
        const auto found = keys.find(key);
        return found == keys.end() ? std::string() : found->second;
    };
    const auto arguments = DesktopEntry::execArguments(value("Exec"));
    // Only the first argument is compared: an entry with options after the program still counts as
    // ours, one with broken quoting does not.
    const bool ours = value("Type") == "Application" && arguments && !arguments->empty() &&
                      arguments->front() == program;
    // Either key is enough to disable an entry while its file stays in place.
    const bool switchedOff = value("Hidden") == "true" || value("X-GNOME-Autostart-enabled") == "false";
    return ours && !switchedOff ? Status::enabled : Status::notRegistered;
}

std::string AutostartLoginItem::entryText() const
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.5\n"
           "Name=" + std::string(AppInfo::applicationName) + "\n"
           "Comment=Move and resize the focused window from the keyboard\n"
           "Exec=" + DesktopEntry::execValue({program}) + "\n"
           "Icon=" + AppInfo::applicationID + "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

void AutostartLoginItem::setEnabled(bool enabled)
{
    const Status current = status();
    if (enabled) {
        if (current == Status::enabled) {
            return;
        }
        if (current == Status::notFound) {
            throw LoginItemError(errorDomain, ENOENT, "The running program's path is unknown");
        }
        if (!makeDirectories(folderOf(path), 0755)) {
            fail(errno, "Cannot create " + folderOf(path));
        }
        // Replaces the whole file, so an entry that was switched off or started another program is
        // lost along with its keys.
        if (!writeFileAtomically(path, entryText(), 0644)) {
            fail(errno, "Cannot write " + path);
        }
        return;
    }
    // A file that starts another program or is already switched off is left where it is.
    if (current != Status::enabled) {
        return;
    }
    // ENOENT means the file vanished after status() read it, which is the result wanted.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        fail(errno, "Cannot remove " + path);
    }
}

} // namespace movlet
