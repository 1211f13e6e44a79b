#pragma once

class TFmain;

// The handlers of the help menu's windows: "Manuály k programu v PDF", "Rychlá nápověda -
// poučení", "Zjistit novou verzi" and "&O programu", each window modal.
namespace HelpWindows {
void Register(TFmain& window);
}
