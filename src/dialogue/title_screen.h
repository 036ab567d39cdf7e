// The title screen: the program name, the credit lines and the explanatory
// text, ended by the bottom-row key wait.
#pragma once

namespace kartovan {

class Session;

void showTitleScreen(Session& session);

}  // namespace kartovan
