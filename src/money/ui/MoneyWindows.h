#pragma once

class ModuleOpener;
class TFmain;

// The list windows of the cash desks, bank statements and payment orders: "POKL", "POKLADNY", "BANKA" and "PRIKAZ" (the last two opened in a single- or
// double-entry mode bound to their menu item, ModuleOpener::setOpeningMode).
// Until a view has its window class here it opens read-only in the list-window base.
void RegisterMoneyWindows(ModuleOpener& opener);

// The module's menu items (MoneyMenu) with their windows, living as long as the main window.
void RegisterMoneyMenu(TFmain& fmain);
