// The generated catalog of every dialog template: its controls with their kinds, and its radios
// with the setting each belongs to.
#pragma once

namespace dialog_catalog {

enum class ControlKind { Group, Radio, Check, Button, Label, Edit, Combo, Trackbar };
struct CatalogControl {
    int id;
    ControlKind kind;
};
struct CatalogDialog {
    int resource;
    const wchar_t* name;
    int cameraType;
    const CatalogControl* controls;
    int count;
};
struct CatalogRadio {
    int id;
    int setting;  // numbered per dialog
    bool marked;  // its group is kept as the design marks it: its handlers set the marks
};
struct CatalogRadios {
    int resource;
    const CatalogRadio* radios;
    int count;
};
#include "dialog_catalog.inc"

}  // namespace dialog_catalog
