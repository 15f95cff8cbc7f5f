// Reports the program gives the web page that loaded it, for the page's automated tests: a text
// (JSON by convention) made when the page asks for it by name, Module.splashProbe.report(name).
// Only the browser build has a page to ask; elsewhere a report is kept and never asked for.
#pragma once

#include <functional>
#include <string>

namespace engine::ui {

/// Registers (or, with an empty function, removes) the report `name`.
void SetPageReport(const std::string& name, std::function<std::string()> make);

} // namespace engine::ui
