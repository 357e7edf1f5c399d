#ifndef ASHVEIL_APP_ACTIONS_H_
#define ASHVEIL_APP_ACTIONS_H_

#include <array>
#include <variant>

#include "app/form.h"
#include "launch/tool.h"
#include "web/links.h"

namespace ashveil {

// The two tools, each started by its button and looked for at start-up.
inline constexpr Tool kGameEngine = {"eduke32.exe", "distr\\eduke32.exe ",
                                     "the game engine"};
inline constexpr Tool kMapEditor = {"mapster32.exe", "distr\\mapster32.exe ",
                                    "the map editor"};

// A click that ends the launcher at once.
struct ExitProgram {};

// What a click on one control does: start a tool and end the launcher,
// open a web page and stay, or end. A third tool or link is one more row
// here (and its button in the form); both front ends get it for free.
struct Action {
  ControlId control;
  std::variant<Tool, Link, ExitProgram> what;
};

// Every control not listed here runs none of the launcher's code when
// clicked. The tools come first, in the order the load event looks for
// them: the editor, then the engine.
inline constexpr std::array<Action, 5> kActions = {{
    {ControlId::kCommand2, kMapEditor},
    {ControlId::kCommand1, kGameEngine},
    {ControlId::kCommand3, ExitProgram{}},
    {ControlId::kCommand4, kDonateLink},
    {ControlId::kCommand5, kWebsiteLink},
}};

// The action of `control`, or nothing for a control without one.
constexpr const Action* ActionOf(ControlId control) {
  for (const Action& action : kActions) {
    if (action.control == control) return &action;
  }
  return nullptr;
}

}  // namespace ashveil

#endif  // ASHVEIL_APP_ACTIONS_H_
