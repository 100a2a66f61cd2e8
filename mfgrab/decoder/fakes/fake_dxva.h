// Stand-ins for the driver's video services, for the decoder's seam: a device manager over the
// real Direct3D 9Ex device, a decoder service, a video decoder whose buffers are plain memory
// and which records every Execute, NV12 "surfaces" that hold nothing, and a DXVA-HD device
// whose video processor fills its output with a colour that names the decoded surface. Wine's
// decoder service lists no configuration and Wine has no DXVA-HD, so tests need these.
#pragma once

#include <windows.h>
#include <d3d9.h>
#include <dxva2api.h>
#include <dxvahd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "dxva_h264.h"

namespace mfgrab_fakes {

// One Execute as the accelerator saw it.
struct ExecuteRecord {
    int surface = -1;  // the BeginFrame target's position among the decoder's surfaces
    std::vector<DXVA2_DecodeBufferDesc> descs;
    mfgrab::DxvaPicParamsH264 picParams = {};
    mfgrab::DxvaQmatrixH264 qmatrix = {};
    std::vector<uint8_t> bitstream;
    std::vector<mfgrab::DxvaSliceH264Short> slices;
};

struct FakeDxvaConfig {
    bool dxvaHd = true;                 // false: no DXVA-HD on this system
    bool processorOutputsRgb = true;    // false: the processor cannot write X8R8G8B8
    UINT bitstreamCapacity = 1 << 20;   // size of the accelerator's bitstream buffer
};

struct FakeDxvaState {
    std::atomic<int> liveObjects{0};
    std::atomic<int> beginFrames{0};
    std::atomic<int> endFrames{0};
    std::atomic<int> locks{0};
    std::atomic<int> unlocks{0};
    std::atomic<int> openHandles{0};
    std::atomic<int> blts{0};
    std::atomic<int> lastBltFrame{-1};
    std::atomic<int> surfacesCreated{0};
    std::atomic<UINT> chosenBitstreamRaw{0};

    std::vector<ExecuteRecord> Executes() const {
        std::lock_guard<std::mutex> lock(mutex);
        return executes;
    }
    size_t ExecuteCount() const {
        std::lock_guard<std::mutex> lock(mutex);
        return executes.size();
    }
    void Add(ExecuteRecord record) {
        std::lock_guard<std::mutex> lock(mutex);
        executes.push_back(std::move(record));
    }

private:
    mutable std::mutex mutex;
    std::vector<ExecuteRecord> executes;
};

// The colour the fake processor paints for decoded surface `index`.
D3DCOLOR FakePictureColour(UINT index);

// The fakes a test installs for one initialisation; all share `state`.
struct FakeDxva {
    FakeDxvaConfig config;
    std::shared_ptr<FakeDxvaState> state = std::make_shared<FakeDxvaState>();
};

// An NV12 surface that holds nothing and cannot be locked.
IDirect3DSurface9* CreateFakeSurface(const FakeDxva& fakes, UINT width, UINT height);

HRESULT CreateFakeDeviceManager(const FakeDxva& fakes, UINT* resetToken, IDirect3DDeviceManager9** manager);
HRESULT CreateFakeDxvaHdDevice(const FakeDxva& fakes, IDirect3DDevice9Ex* device, IDXVAHD_Device** hdDevice);

}  // namespace mfgrab_fakes
