#pragma once
#include <functional>
#include <string>
#include <vector>

namespace Platform {

// What the application asks of the operating system beyond its own window.
class Application {
public:
    Application() = delete;

    // Opens the address in the system browser. A headless run only records and logs it; a
    // window run hands it to the opener the window installs.
    static void OpenURL(const std::string& address);
    // Every address asked for in this run, in order; it empties with the reset.
    static const std::vector<std::string>& OpenedURLs();

    using UrlOpener = std::function<void(const std::string&)>;
    // None: headless.
    static void SetUrlOpener(UrlOpener opener);
};

}  // namespace Platform
