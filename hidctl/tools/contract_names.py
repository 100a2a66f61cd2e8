#!/usr/bin/env python3
"""Lists the export names that hidctl's interface documentation promises its callers.

Reads the markdown files given (the documentation of the link, the command format, the command
families and the services the other deliverables use) and prints every backticked name that
names a function of the library, one a line, sorted. Names in backticks that are not exports
(types, enums, internal operations, events, functions of other modules) are listed below.

  contract_names.py DOC.md... > ../exports/contract_names.txt
"""
import re
import sys

NOT_EXPORTS = {
    # types, enums and tables
    'AntiFlickerMode', 'CameraBarcode', 'CameraControlError', 'CameraEnum', 'CameraMode',
    'CameraPIDTable', 'CameraSensorSetting', 'CameraStereo2', 'CameraVIDTable', 'CommandGroup',
    'CommandStatus', 'FlashMode', 'FlipMode', 'FocusMode', 'FrameReadyReport', 'GpioInputPinMap',
    'GpioPinMap', 'HdrMode', 'Orientation', 'PacketBuffer', 'RoiMode', 'SceneMode', 'SensorMode',
    'SpecialEffect', 'StreamMode', 'StrobeMode', 'SubCommand', 'SupportedProductIds',
    # error codes and events
    'DeviceNotOpen', 'InitException', 'WriteFailed', 'GrabFrameEvent', 'OtherHidCallEvent',
    # internal operations of the library and the trace helper every module carries
    'DataReadWrite', 'DirectReadWrite', 'DirectWrite', 'FindEndpointBound', 'FindMatchDevice',
    'IsDeviceAvail', 'IsRealgarCAM', 'TraceMessage',
    # other modules and the system
    'BindCameraControl', 'DeinitExtUnit', 'OutputDebugStringW', 'SetLastError',
    # the word patterns of the name template
    'Get', 'Set',
}


def names(paths):
    found = set()
    for path in paths:
        text = open(path, encoding='utf-8').read()
        for name in re.findall(r'`([A-Z][A-Za-z0-9_]*)`', text):
            if name not in NOT_EXPORTS:
                found.add(name)
    return sorted(found)


if __name__ == '__main__':
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(2)
    print('\n'.join(names(sys.argv[1:])))
