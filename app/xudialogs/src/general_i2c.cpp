/*
 * Runs a dialog with hex entry fields for a slave address, a register address and data, checking
 * them when a button is pressed. GeneralI2CProc picks the list of fields the button needs and
 * FieldsFit walks it in order, so the order of a list decides which complaint the user sees first.
 * Nothing is kept between messages.
 */
#include "xudialogs/general_i2c.h"

#include "resource.h"
#include "xudialogs/engine.h"
#include "xudialogs/host.h"
#include "xudialogs/value_rules.h"

namespace xudialogs {

namespace {

struct Field {
    int edit;
    size_t digits;
    const wchar_t* empty;
    const wchar_t* doesNotFit;
};

const Field kSlave = {IDC_EDIT_GENERALI2C_SLAVE, 2, L"I2C Address should not be empty",
                      L"I2C Address should be 2 hex digits"};
const Field kAddress = {IDC_EDIT_GENERALI2C_ADDR, 4, L"Register Address should not be empty",
                        L"Register Address should be 4 hex digits"};
const Field kData = {IDC_EDIT_GENERALI2C_DATA, 2, L"Data should not be empty", L"Data should be 2 hex digits"};

// The first field that is empty or does not fit gets its box; true when every field fits.
bool FieldsFit(HWND dialog, const Field* const* fields, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // Holds 15 characters and the terminator; GetDlgItemTextW cuts longer input, and what is
        // left still exceeds the longest field, 4 digits.
        wchar_t text[16] = {};
        GetDlgItemTextW(dialog, fields[i]->edit, text, 16);
        const HexFieldCheck check = CheckHexField(text, fields[i]->digits);
        if (check == HexFieldCheck::Fits) continue;
        // Returning after the box means one message per press: with the slave field empty and the
        // data too long, only the slave message appears.
        Prompts().ShowMessage(dialog, check == HexFieldCheck::Empty ? fields[i]->empty : fields[i]->doesNotFit,
                              kAppTitle, MB_OK);
        return false;
    }
    return true;
}

}  // namespace

INT_PTR CALLBACK GeneralI2CProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND: {
        static const Field* const kRead[] = {&kSlave, &kAddress};
        static const Field* const kWrite[] = {&kSlave, &kAddress, &kData};
        switch (LOWORD(wParam)) {
        case IDC_BTN_GENERALI2C_READ: FieldsFit(dialog, kRead, 2); return TRUE;
        case IDC_BTN_GENERALI2C_WRITE: FieldsFit(dialog, kWrite, 3); return TRUE;
        default: return FALSE;
        }
    }
    case WM_CLOSE:
        EndDialog(dialog, IDOK);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace xudialogs
