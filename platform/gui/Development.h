#pragma once

namespace Platform {

// Whether this run is a development run: developer tools (the debug menu) work only then. The
// build option CARRIAGES_DEV sets the default; the program's --dev flag turns it on.
class Development {
public:
    static bool IsDevelopmentBuild();
    static void SetDevelopmentBuild(bool development);
};

}  // namespace Platform
