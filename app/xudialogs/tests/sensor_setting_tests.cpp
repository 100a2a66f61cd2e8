// The sensor register tool: single reads and writes with their input checks, and the dump of a
// register-list file, driven in-process on the generated template. Then the general I2C tool,
// which only checks its fields.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dialog_test_support.h"
#include "fake_camera.h"
#include "hidctl_fakes.h"
#include "xudialogs/camera_exports.h"
#include "xudialogs/engine.h"
#include "xudialogs/general_i2c.h"
#include "xudialogs/sensor_setting.h"

namespace {

using namespace xudialogs;

// Filled through RecordPause, which is a plain function handed to SetDumpPause and so has no
// fixture to write to. The list lives for the whole process, so SetUp empties it before a test
// counts pauses.
std::vector<DWORD> g_pauses;
void RecordPause(DWORD ms) { g_pauses.push_back(ms); }

// Writes the contents to a new file in the temp folder and returns its path. Passing 0 as the
// number makes GetTempFileNameW pick a unique name and create the file, so the caller deletes it
// when done.
std::wstring TempFile(const std::string& contents) {
    wchar_t dir[MAX_PATH], path[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    GetTempFileNameW(dir, L"reg", 0, path);
    // Binary mode keeps the "\r\n" pairs exactly as the test spells them; text mode would turn
    // each "\n" into a further "\r\n".
    FILE* f = _wfopen(path, L"wb");
    fwrite(contents.data(), 1, contents.size(), f);
    fclose(f);
    return path;
}

// Opens a fresh dialog for each test with the prompts, the pause and the camera exports replaced,
// so that a press on a button can be followed through the boxes it raised and the calls it logged.
class SensorTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialog_test::InitControls();
        hidctl_fakes::Reset();  // the tool calls hidctl's exports: here the generated fakes
        // Writes succeed unless a test says otherwise; reads have no default here, so a test that
        // expects data serves CameraRegRead itself.
        hidctl_fakes::Serve("CameraRegWrite", 1);
        SetUserPrompts(&m_prompts);
        SetDumpPause(RecordPause);
        g_pauses.clear();
        // The dialog opens last, when the fakes it may call are already in place.
        m_dialog = dialog_test::Open(142, SensorSettingProc);
        ASSERT_TRUE(m_dialog);
    }
    void TearDown() override {
        // The window goes first, while the prompts it points at are still set; m_prompts dies with
        // the fixture, so the pointer must not outlive it.
        DestroyWindow(m_dialog);
        SetUserPrompts(nullptr);
        SetDumpPause(nullptr);
    }
    void Type(int id, const wchar_t* text) { SetDlgItemTextW(m_dialog, id, text); }
    void Press(int id) { dialog_test::Command(m_dialog, id, BN_CLICKED); }
    // Returns the texts of the boxes in the order shown, checking on the way that they have no
    // owner and carry the application's title. The list is not emptied, so a second call would
    // return the earlier boxes again.
    std::vector<std::wstring> Boxes() {
        std::vector<std::wstring> texts;
        for (const fake::Message& m : m_prompts.messages) {
            EXPECT_EQ(m.owner, nullptr);
            EXPECT_EQ(m.title, L"Ostrel");
            texts.push_back(m.text);
        }
        return texts;
    }

    fake::Prompts m_prompts;
    HWND m_dialog = nullptr;
};

// Runs first: the parsed values are kept for the whole process.
TEST_F(SensorTest, ShortSlaveReadsWithThePreviousValue) {
    EXPECT_EQ(g_hExtensionUnitDlg, m_dialog);
    EXPECT_FALSE(dialog_test::Enabled(m_dialog, 1151));
    // One digit is refused with a box, yet the read still goes out, with the slave address kept
    // from before. Nothing has been parsed in this process yet, so that is 0, the first number in
    // the log.
    Type(1042, L"6");
    // The address splits into its high and low byte: 300A becomes 0x30 and 0x0A, logged as
    // {48,10}.
    Type(1158, L"300A");
    hidctl_fakes::Serve("CameraRegRead", 1, {0x0C});
    Press(1162);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"Should not enter more than 2 value in Slave address"});
    EXPECT_EQ(hidctl_fakes::Log(), std::vector<std::string>{"CameraRegRead(0,2,{48,10},1)"});
    // The value is shown in lower-case hex without a leading zero, so 0x0C reads "c".
    EXPECT_EQ(dialog_test::Text(m_dialog, 1161), L"c");
}

// A refused field raises its box but does not stop the call, which goes out with the last accepted
// value. Three reads and four writes are therefore logged although only the first read has wholly
// valid input.
TEST_F(SensorTest, ReadAndWriteInputChecks) {
    Type(1042, L"60");
    Type(1158, L"3012");
    hidctl_fakes::Serve("CameraRegRead", 1, {0xAB});
    Press(1162);
    EXPECT_EQ(dialog_test::Text(m_dialog, 1161), L"ab");
    Type(1158, L"");
    hidctl_fakes::Serve("CameraRegRead", 0);
    Press(1162);  // empty address: box, then the read with the kept address; a failure shows nothing
    Type(1158, L"123");
    Press(1162);
    // This address is accepted even though the data beside it is refused: the next writes go to
    // {49,160}, which is 0x31 and 0xA0, and no longer to 3012.
    Type(1158, L"31a0");
    // No data has been accepted so far in this process, so this write and the one after it, with
    // the single digit "1", both send {0}.
    Type(1161, L"");
    Press(1163);
    Type(1161, L"1");
    Press(1163);
    Type(1158, L"");
    // 1F is accepted and sent as 31 while the empty address falls back to 31a0. The five-digit
    // address that follows is refused too, so the last write repeats this one.
    Type(1161, L"1F");
    Press(1163);
    Type(1158, L"12345");
    Press(1163);
    EXPECT_EQ(Boxes(), (std::vector<std::wstring>{
                           L"Register address should not be empty",
                           L"Address Length is not matched with address entered in register address",
                           L"Register Data should not be empty",
                           L"Data is not matched with data entered in register data",
                           L"Register Address should not be empty",
                           L"Address is not matched with address entered in register address",
                       }));
    EXPECT_EQ(hidctl_fakes::Log(), (std::vector<std::string>{
                                       "CameraRegRead(96,2,{48,18},1)", "CameraRegRead(96,2,{48,18},1)",
                                       "CameraRegRead(96,2,{48,18},1)", "CameraRegWrite(96,2,{49,160},1,{0})",
                                       "CameraRegWrite(96,2,{49,160},1,{0})", "CameraRegWrite(96,2,{49,160},1,{31})",
                                       "CameraRegWrite(96,2,{49,160},1,{31})",
                                   }));
}

TEST_F(SensorTest, BrowseThenDumpWritesEachRegisterWithAPause) {
    // The first line is a heading. The two register lines differ in their separators, spaces and
    // commas, and both must parse: 60 3012 05 gives slave 96, address {48,18} and data {5}.
    const std::wstring path = TempFile("slave addr data\r\n60 3012 05\r\n60,31a0,1F\r\n");
    m_prompts.chosenFile = path;
    Press(1150);
    EXPECT_EQ(m_prompts.fileFlags, static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST));
    EXPECT_EQ(dialog_test::Text(m_dialog, 1064), path);
    // Choosing a file is what enables the dump button, which starts disabled.
    EXPECT_TRUE(dialog_test::Enabled(m_dialog, 1151));
    Press(1151);
    EXPECT_EQ(hidctl_fakes::Log(),
              (std::vector<std::string>{"CameraRegWrite(96,2,{48,18},1,{5})", "CameraRegWrite(96,2,{49,160},1,{31})"}));
    // One pause of 500 ms for each register written; the recorder only notes it, so the test does
    // not wait.
    EXPECT_EQ(g_pauses, (std::vector<DWORD>{500, 500}));
    // The read and write buttons must be usable again after a dump that ran to its end.
    EXPECT_TRUE(dialog_test::Enabled(m_dialog, 1162));
    EXPECT_TRUE(dialog_test::Enabled(m_dialog, 1163));

    // A failed write is logged and the dump goes on.
    hidctl_fakes::ClearLog();
    hidctl_fakes::Serve("CameraRegWrite", 0);
    // Called directly, without the button; it reads the path that the browse step stored.
    EXPECT_TRUE(DumpSensorFile());
    EXPECT_EQ(hidctl_fakes::Log().size(), 2u);

    // The file has gone: the register buttons stay disabled, no box.
    DeleteFileW(path.c_str());
    Press(1151);
    EXPECT_FALSE(dialog_test::Enabled(m_dialog, 1162));
    EXPECT_FALSE(dialog_test::Enabled(m_dialog, 1163));
    EXPECT_TRUE(m_prompts.messages.empty());
    EXPECT_FALSE(DumpSensorFile());
}

// The first line is dropped whatever it holds: here it is a valid register, and only 3013 is
// written. The last line has no line end and must still be read.
TEST_F(SensorTest, FirstLineRegisterIsSkipped) {
    const std::wstring path = TempFile("60 3012 05\r\n60 3013 07");
    // Sets the stored path without the file dialog. _TRUNCATE makes an overlong path be cut and
    // terminated instead of raising an error.
    wcsncpy_s(SensorFilePath(), 260, path.c_str(), _TRUNCATE);
    EXPECT_TRUE(DumpSensorFile());
    EXPECT_EQ(hidctl_fakes::Log(), std::vector<std::string>{"CameraRegWrite(96,2,{48,19},1,{7})"});
    DeleteFileW(path.c_str());
    // Cancel in the file dialog changes nothing.
    m_prompts.chosenFile.clear();
    Press(1150);
    // Still disabled, since this dialog has never had a file chosen through the browse button.
    EXPECT_FALSE(dialog_test::Enabled(m_dialog, 1151));
}

// Lets a modal dialog end by itself. The close is posted, not sent, so it waits in the queue until
// the dialog is set up and its own message loop runs; without it DialogBoxParamW would never
// return.
INT_PTR CALLBACK CloseAtOnce(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) PostMessageW(dialog, WM_CLOSE, 0, 0);
    return GeneralI2CProc(dialog, message, wParam, lParam);
}

// The general I2C tool: each button names the first field that is empty or does not fit, in a box
// titled "Ostrel", and nothing reaches the camera; WM_CLOSE ends it with IDOK.
TEST(GeneralI2CTool, ButtonsCheckTheFieldsAndSendNothing) {
    dialog_test::InitControls();
    hidctl_fakes::Reset();
    fake::Prompts prompts;
    SetUserPrompts(&prompts);
    HWND dialog = dialog_test::Open(140, GeneralI2CProc);
    ASSERT_TRUE(dialog);
    struct Case {
        const wchar_t *slave, *address, *data;
        int button;
        const wchar_t* box;  // null: every field fits, no box
    };
    const int kRead = 3148, kWrite = 3149;
    // The fields are checked in the order slave, address, data, and the first misfit alone is
    // reported, as the row with three empty fields shows. The data counts for the write button
    // only: the fifth row reads with it empty. "6g" has the right length but is not hex.
    const Case cases[] = {
        {L"", L"3012", L"", kRead, L"I2C Address should not be empty"},
        {L"6", L"3012", L"", kRead, L"I2C Address should be 2 hex digits"},
        {L"6g", L"3012", L"", kRead, L"I2C Address should be 2 hex digits"},
        {L"60", L"", L"", kRead, L"Register Address should not be empty"},
        {L"60", L"301", L"", kRead, L"Register Address should be 4 hex digits"},
        {L"60", L"3012", L"", kRead, nullptr},
        {L"60", L"3012", L"", kWrite, L"Data should not be empty"},
        {L"60", L"3012", L"123", kWrite, L"Data should be 2 hex digits"},
        {L"", L"", L"", kWrite, L"I2C Address should not be empty"},
        {L"60", L"31a0", L"1F", kWrite, nullptr},
    };
    for (const Case& c : cases) {
        prompts.messages.clear();
        SetDlgItemTextW(dialog, 3143, c.slave);
        SetDlgItemTextW(dialog, 3145, c.address);
        SetDlgItemTextW(dialog, 3147, c.data);
        dialog_test::Command(dialog, c.button, BN_CLICKED);
        if (!c.box) {
            EXPECT_TRUE(prompts.messages.empty()) << c.slave << " " << c.address << " " << c.data;
            continue;
        }
        // Stops the test on a wrong count, because the next lines index the first message.
        ASSERT_EQ(prompts.messages.size(), 1u) << c.box;
        EXPECT_EQ(prompts.messages[0].text, c.box);
        EXPECT_EQ(prompts.messages[0].title, L"Ostrel");
    }
    // Checked once after all the rows, so it also covers the two whose fields fit.
    EXPECT_TRUE(hidctl_fakes::Log().empty());
    DestroyWindow(dialog);
    SetUserPrompts(nullptr);
    // Modal, as the program opens it: WM_CLOSE ends it with IDOK.
    const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(140), nullptr, CloseAtOnce, 0);
    EXPECT_EQ(result, IDOK);
}

}  // namespace
