// Registration of the main window for capture-device notifications.
#include <windows.h>
#include <dbt.h>
#include <ks.h>
#include <ksmedia.h>
#include <wtsapi32.h>

#include "shell/app_globals.h"
#include "shell/shell.h"
#include "shell_internal.h"

namespace {
// Keeps one device-interface registration for capture devices on the main window, so that arrivals
// and removals reach it as WM_DEVICECHANGE messages. Both functions share the handle below, where
// null means not registered. Registering starts by withdrawing an earlier registration, so a
// repeated call replaces it instead of adding a second.
HDEVNOTIFY g_hDevNotify = nullptr;
}  // namespace

void RegisterVideoDeviceNotifications() {
    shell::GuardedVoid(L"Exception RegisterVideoDeviceNotifications....\r\n", [] {
        UnRegisterVideoDeviceNotifications();
        DebugMessage(1, L"RegisterVideoDeviceNotifications ++ \r\n");
        DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
        filter.dbcc_size = sizeof(filter);
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = KSCATEGORY_CAPTURE;
        g_hDevNotify = RegisterDeviceNotificationW(g_hMainWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
        DebugMessage(1, g_hDevNotify ? L"gpRegisterDeviceNotification succeed ..\r\n"
                                     : L"gpRegisterDeviceNotification Failed ..\r\n");
        DebugMessage(1, L"RegisterVideoDeviceNotifications -- \r\n");
    });
}

void UnRegisterVideoDeviceNotifications() {
    shell::GuardedVoid(L"Exception UnRegisterVideoDeviceNotifications....\r\n", [] {
        DebugMessage(1, L"UnRegisterVideoDeviceNotifications....\r\n");
        if (!g_hDevNotify) return;
        UnregisterDeviceNotification(g_hDevNotify);
        // Null marks the registration as gone, so a second call returns early and does not pass a
        // stale handle to the system.
        g_hDevNotify = nullptr;
        WTSUnRegisterSessionNotification(g_hMainWnd);
    });
}
