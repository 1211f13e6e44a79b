#pragma once

class ModuleOpener;
class TFmain;

// The list windows of the vehicle log, jobs and work reports ("Da&lší moduly"): "JIZDY", "AUTA", "TRASY", "ZAKU" and the windows that build their own view
// without a catalogue record: "ZAKP", "HOD_SAZ", "HOD_SAZ2", "VYKAZ_PRACE".
// Until a view has its window class here it opens read-only in the list-window base.
void RegisterVehicleAndJobWindows(ModuleOpener& opener);

// The module's menu items (VehicleMenu) with their windows, living as long as the main window.
void RegisterVehicleMenu(TFmain& fmain);
