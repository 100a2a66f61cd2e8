/*
 * Runs one DXVA2 H.264 decoder from set-up to teardown. InitDecoder builds the device, surfaces
 * and decoder; SubmitSample then copies a sample under m_inputMutex, raises m_framePending and
 * signals an event that wakes the decoding thread. Each DecodeFrame pass plans the sample with
 * PlanDecodePass, submits at most one picture through SubmitPicture and goes on to PresentPicture.
 * Only the latest sample is kept, so one that arrives before the thread has taken its predecessor
 * replaces it. The decoding thread has to be ended before Reset releases the objects it works
 * with.
 */
#include "H264Decoder.h"

#include <dxva.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "library_state.h"
#include "tracelog.h"

#define LOG(...) DebugMessage(1, __VA_ARGS__)

namespace {

using ostrel::ComPtr;

// The portable records are copied into the accelerator's buffers as they are: they must be the
// system's records byte for byte, in 32- and 64-bit code alike.
static_assert(sizeof(mfgrab::DxvaPicParamsH264) == sizeof(DXVA_PicParams_H264), "picture parameters");
// Equal sizes alone would not show two fields swapped or shifted by padding, so offsets are
// compared at several points along the record as well.
static_assert(offsetof(mfgrab::DxvaPicParamsH264, RefFrameList) == offsetof(DXVA_PicParams_H264, RefFrameList), "");
static_assert(offsetof(mfgrab::DxvaPicParamsH264, FieldOrderCntList) == offsetof(DXVA_PicParams_H264, FieldOrderCntList), "");
static_assert(offsetof(mfgrab::DxvaPicParamsH264, FrameNumList) == offsetof(DXVA_PicParams_H264, FrameNumList), "");
static_assert(offsetof(mfgrab::DxvaPicParamsH264, UsedForReferenceFlags) == offsetof(DXVA_PicParams_H264, UsedForReferenceFlags), "");
static_assert(offsetof(mfgrab::DxvaPicParamsH264, frame_num) == offsetof(DXVA_PicParams_H264, frame_num), "");
static_assert(offsetof(mfgrab::DxvaPicParamsH264, SliceGroupMap) == offsetof(DXVA_PicParams_H264, SliceGroupMap), "");
static_assert(sizeof(mfgrab::DxvaQmatrixH264) == sizeof(DXVA_Qmatrix_H264), "quantization matrices");
static_assert(sizeof(mfgrab::DxvaSliceH264Short) == sizeof(DXVA_Slice_H264_Short), "short slice entry");

// DXVA2_ModeH264_E: H.264 variable-length decoding without film grain.
const GUID kModeH264E = {0x1b81be68, 0xa0c7, 0x11d3, {0xb9, 0x84, 0x00, 0xc0, 0x4f, 0x2e, 0x73, 0xc5}};
// With this format the accelerator reads the slice headers itself, so a slice entry needs just a
// location, a byte count and a chopping flag.
constexpr UINT kShortSliceFormat = 2;  // ConfigBitstreamRaw of the short slice format
// The multithreaded flag is needed because the device is created on the thread that calls
// initDecoder and then used on the decoding thread.
constexpr DWORD kDeviceBehaviour = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;
constexpr DWORD kPresentFlags =
    D3DPRESENTFLAG_LOCKABLE_BACKBUFFER | D3DPRESENTFLAG_DEVICECLIP | D3DPRESENTFLAG_VIDEO;

// Adding 15 and clearing the low four bits gives the next multiple of 16: 1080 becomes 1095, then
// 1088, while 1088 stays 1088.
UINT RoundUpTo16(UINT value) { return (value + 15) & ~15u; }

// Holds the device manager's lock on the device for one submission.
class DeviceLock {
public:
    // The manager is borrowed without a reference, so it must outlive this object.
    DeviceLock(IDirect3DDeviceManager9* manager, HANDLE handle) : m_manager(manager), m_handle(handle) {}
    ~DeviceLock() {
        if (m_locked) m_manager->UnlockDevice(m_handle, FALSE);
    }
    // TRUE makes the call wait until another holder lets go of the device. The flag follows the
    // result, so the destructor does not give back a lock that was not obtained.
    HRESULT Lock() {
        ComPtr<IDirect3DDevice9> device;
        const HRESULT hr = m_manager->LockDevice(m_handle, device.Put(), TRUE);
        m_locked = SUCCEEDED(hr);
        return hr;
    }
    HRESULT Unlock() {
        // Cleared before the call, so the destructor does not unlock a second time even when
        // UnlockDevice fails.
        m_locked = false;
        return m_manager->UnlockDevice(m_handle, FALSE);
    }

private:
    IDirect3DDeviceManager9* m_manager;
    HANDLE m_handle;
    bool m_locked = false;
};

// Ends a begun frame on every way out of a submission.
class FrameScope {
public:
    explicit FrameScope(IDirectXVideoDecoder* decoder) : m_decoder(decoder) {}
    ~FrameScope() {
        if (m_begun) m_decoder->EndFrame(nullptr);
    }
    HRESULT Begin(IDirect3DSurface9* target) {
        HRESULT hr;
        // E_PENDING means the accelerator cannot take the frame yet, so the call is repeated until
        // the answer is something else.
        do {
            hr = m_decoder->BeginFrame(target, nullptr);
        } while (hr == E_PENDING);
        m_begun = SUCCEEDED(hr);
        return hr;
    }
    HRESULT End() {
        m_begun = false;
        return m_decoder->EndFrame(nullptr);
    }

private:
    IDirectXVideoDecoder* m_decoder;
    bool m_begun = false;
};

}  // namespace

H264Decoder::H264Decoder() : m_decoderProfile(kModeH264E) {}

H264Decoder::~H264Decoder() {
    EndDecodingThread();
    Reset();
    // Closed last, because the decoding thread waits on this event until EndDecodingThread has
    // returned.
    if (m_frameWaitEvent) CloseHandle(m_frameWaitEvent);
}

// Turns a failing result into an exception that initDecoder and DecodeFrame catch. Success codes
// other than S_OK, such as S_FALSE, pass through.
void H264Decoder::Check(HRESULT hr) {
    if (FAILED(hr)) throw CallFailed{hr};
}

// --- set-up ------------------------------------------------------------------------------
HRESULT H264Decoder::InitDecoder(HWND window, const SourceReaderTechnique::H264StreamSetup& setup) {
    // DecodeFrame compares the size in each key frame's parameter sets with this one. A set-up
    // that differs from the stream therefore stops decoding at the first key frame.
    m_width = setup.width;
    m_height = setup.height;
    m_rateNumerator = setup.rateNumerator;
    m_rateDenominator = setup.rateDenominator;
    m_aspectNumerator = setup.aspectNumerator;
    m_aspectDenominator = setup.aspectDenominator;
    return initDecoder(window);
}

HRESULT H264Decoder::initDecoder(HWND window) {
    m_firstSliceType = 0;
    m_firstSliceRefIdc = 0;
    m_pictures.Reset();
    m_decoderProfile = kModeH264E;
    m_window = window;

    // One event for the library's life: every stream start used to make another.
    if (!m_frameWaitEvent) {
        // The event resets itself after releasing one wait and starts unsignalled. Failing to
        // create it is not fatal: RunDecodingThread then sleeps between looks at m_framePending.
        m_frameWaitEvent = CreateEventW(nullptr, FALSE, FALSE, L"FrameWaitEvent");
        if (!m_frameWaitEvent) OutputDebugStringW(L"CreateEvent failed\r\n");
    }
    const mfgrab::DecoderSeams seams = mfgrab::CurrentDecoderSeams();
    // The token received here must be passed to ResetDevice below, or the manager refuses the
    // device.
    HRESULT hr = seams.createDeviceManager(&m_resetToken, m_deviceManager.Put());
    if (FAILED(hr)) {
        LOG(L"DXVA2CreateDirect3DDeviceManager9 failed 0x%x %d\r\n", hr, GetLastError());
        return hr;
    }

    // The video processor, the configuration query and the decoder all get this one description,
    // so they agree on size, format and rate.
    m_videoDesc = DXVA2_VideoDesc{};
    m_videoDesc.SampleWidth = m_width;
    m_videoDesc.SampleHeight = m_height;
    m_videoDesc.SampleFormat.SampleFormat = DXVA2_SampleProgressiveFrame;
    m_videoDesc.Format = static_cast<D3DFORMAT>(MAKEFOURCC('N', 'V', '1', '2'));
    m_videoDesc.InputSampleFreq.Numerator = m_rateNumerator;
    m_videoDesc.InputSampleFreq.Denominator = m_rateDenominator;
    m_videoDesc.OutputFrameFreq = m_videoDesc.InputSampleFreq;

    hr = Direct3DCreate9Ex(D3D_SDK_VERSION, m_direct3D.Put());
    if (FAILED(hr)) return hr;
    LOG(L"Direct3DCreate9Ex Success\r\n");
    // From here on a failed Check jumps to the catch below, which returns its code. Objects made
    // by then stay in their members until Reset.
    try {
        D3DPRESENT_PARAMETERS present = {};
        present.BackBufferWidth = m_width;
        present.BackBufferHeight = m_height;
        present.BackBufferFormat = D3DFMT_X8R8G8B8;
        present.BackBufferCount = 2;
        present.MultiSampleType = D3DMULTISAMPLE_NONE;
        present.SwapEffect = D3DSWAPEFFECT_DISCARD;
        present.hDeviceWindow = window;
        present.Windowed = TRUE;
        present.EnableAutoDepthStencil = FALSE;
        present.Flags = kPresentFlags;
        present.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        Check(m_direct3D->CreateDeviceEx(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, kDeviceBehaviour, &present,
                                         nullptr, m_device.Put()));
        LOG(L"CreateDeviceEx Success\r\n");
        // The manager has to be given its device before a device handle can be opened or a video
        // service fetched from it.
        Check(m_deviceManager->ResetDevice(m_device.Get(), m_resetToken));
        LOG(L"ResetDevice Success\r\n");
        // A failure here is only logged, and the decoder is still created; HasVideoProcessor tells
        // the two outcomes apart.
        if (SUCCEEDED(InitVideoProcessor(m_videoDesc))) {
            LOG(L"InitVideoProcessor Success\r\n");
        } else {
            LOG(L"InitVideoProcessor Failed\r\n");
        }
        Check(m_deviceManager->OpenDeviceHandle(&m_deviceHandle));
        LOG(L"OpenDeviceHandle Success\r\n");
        ComPtr<IDirectXVideoDecoderService> service;
        Check(m_deviceManager->GetVideoService(m_deviceHandle, IID_IDirectXVideoDecoderService, service.PutVoid()));
        LOG(L"GetVideoService Success\r\n");

        UINT count = 0;
        // Frees the list left by an earlier set-up. Detach also empties the member, which then
        // receives the new list.
        CoTaskMemFree(m_configurations.Detach());
        Check(service->GetDecoderConfigurations(m_decoderProfile, &m_videoDesc, nullptr, &count,
                                                m_configurations.Put()));
        LOG(L"GetDecoderConfigurations Success\r\n");
        // A call that succeeds with an empty list counts as a failure too. Check(E_FAIL) always
        // throws, so the search below has at least one entry.
        if (!m_configurations.Get() || count == 0) Check(E_FAIL);
        LOG(L"GetDecoderConfigurations uiCount %d\r\n", count);
        DXVA2_ConfigPictureDecode* chosen = nullptr;
        // Takes the first match: with ConfigBitstreamRaw values 1, 2, 2 the entry at index 1 is
        // chosen. The pointer leads into m_configurations, so that list must stay allocated until
        // the decoder has been created.
        for (UINT i = 0; i < count && !chosen; ++i) {
            if (m_configurations.Get()[i].ConfigBitstreamRaw == kShortSliceFormat) chosen = &m_configurations.Get()[i];
        }
        if (!chosen) Check(E_FAIL);

        LOG(L"Parameter 1: %d\r\n", m_width);
        LOG(L"Parameter 2: %d\r\n", m_height);
        IDirect3DSurface9* surfaces[mfgrab::kDecodeSurfaces] = {};
        // CreateSurface takes the number of back buffers and makes one surface more, hence the
        // minus one. Sides are rounded up because H.264 codes whole 16 by 16 macroblocks: 1920 by
        // 1080 needs 1920 by 1088.
        hr = service->CreateSurface(RoundUpTo16(m_width), RoundUpTo16(m_height), mfgrab::kDecodeSurfaces - 1,
                                    m_videoDesc.Format, D3DPOOL_DEFAULT, 0, DXVA2_VideoDecoderRenderTarget, surfaces,
                                    nullptr);
        if (SUCCEEDED(hr)) {
            LOG(L"CreateSurface Success\r\n");
        } else if (hr == D3DERR_INVALIDCALL) {
            LOG(L"CreateSurface Failed.....\tInvalid Parameter\r\n");
        } else if (hr == E_FAIL) {
            LOG(L"CreateSurface Failed.....\tThe DirectX Video Acceleration Manager is not initialized\r\n");
        } else if (hr == E_POINTER) {
            LOG(L"CreateSurface Failed.....\tNULL pointer argument\r\n");
        }
        // Both arrays keep the same order, so an index into m_surfaces names the same surface in
        // the decoder's own list.
        for (unsigned i = 0; i < mfgrab::kDecodeSurfaces; ++i) m_surfaces[i].Attach(surfaces[i]);
        Check(service->CreateVideoDecoder(m_decoderProfile, &m_videoDesc, chosen, surfaces, mfgrab::kDecodeSurfaces,
                                          m_videoDecoder.Put()));
        LOG(L"CreateVideoDecoder Success\r\n");
        return S_OK;
    } catch (const CallFailed& failure) {
        LOG(L"Exception in initDecoder\r\n");
        return failure.hr;
    }
}

// --- the decoding thread -------------------------------------------------------------------
HRESULT H264Decoder::StartDecodingThread(void*, HANDLE* thread) {
    // A thread still running is ended first, so that two threads never work on the same members.
    if (m_decodingThread) EndDecodingThread();
    // Set before the thread exists; otherwise it could read false on its first look and leave at
    // once.
    m_decoderRunning = true;
    m_decodingThread = CreateThread(nullptr, 0, &H264Decoder::DecodingThreadProc, this, 0, nullptr);
    if (!m_decodingThread) {
        m_decoderRunning = false;
        return HRESULT_FROM_WIN32(GetLastError());
    }
    // The pipeline keeps a handle of its own, which it closes.
    if (thread && !DuplicateHandle(GetCurrentProcess(), m_decodingThread, GetCurrentProcess(), thread, 0, FALSE,
                                   DUPLICATE_SAME_ACCESS)) {
        *thread = nullptr;
    }
    // This is also the result when the handle could not be duplicated: the thread runs, and the
    // caller gets a null handle.
    return S_OK;
}

DWORD WINAPI H264Decoder::DecodingThreadProc(void* decoder) {
    static_cast<H264Decoder*>(decoder)->RunDecodingThread();
    return 0;
}

void H264Decoder::RunDecodingThread() {
    while (m_decoderRunning) {
        // At least a millisecond, so that an unknown rate never makes the wait a spin.
        const DWORD wait = std::max<DWORD>(SourceReaderTechnique::m_sourceReaderWaitTime, 1);
        if (WaitForSingleObject(m_frameWaitEvent, wait) == WAIT_FAILED) Sleep(wait);  // no event
        // Looked at again after the wait, so that a stop requested meanwhile is not followed by
        // another pass.
        if (!m_decoderRunning) break;
        // Reading and clearing is one step, so a sample handed over after it raises the flag again
        // and gets its own pass. A wait that merely timed out finds false and goes round.
        if (!m_framePending.exchange(false)) continue;
        // Zero comes back only for a changed picture size. The thread then ends by itself, but its
        // handle stays open until EndDecodingThread.
        if (DecodeFrame() == 0) m_decoderRunning = false;
    }
}

void H264Decoder::EndDecodingThread() {
    m_decoderRunning = false;
    OutputDebugStringW(L"EndDecodingThread called\r\n");
    // The thread sees the cleared flag within one wait or after its current pass.
    if (m_decodingThread) WaitForSingleObject(m_decodingThread, INFINITE);
    OutputDebugStringW(L"decoding thread stopped\r\n");
    if (m_decodingThread) CloseHandle(m_decodingThread);
    m_decodingThread = nullptr;
}

void H264Decoder::SubmitSample(const BYTE* data, DWORD length) {
    {
        std::lock_guard<std::mutex> lock(m_inputMutex);
        m_input.assign(data, data + length);
    }
    // Raised before the event is signalled. In the other order the thread could wake, find no
    // pending sample and sleep until its next timeout.
    m_framePending = true;
    if (m_frameWaitEvent) SetEvent(m_frameWaitEvent);
}

void H264Decoder::TriggerStill(const wchar_t* folder) {
    size_t i = 0;
    // Copies at most 129 characters, leaving room for the terminator in the 130-element array. A
    // longer name is cut, and a null folder gives an empty one.
    for (; folder && folder[i] && i + 1 < std::size(m_tzStillFolder); ++i) m_tzStillFolder[i] = folder[i];
    m_tzStillFolder[i] = L'\0';
    m_stillPending = true;
}

void H264Decoder::SetOutputRects(const RECT& client, const RECT& destination, int fit) {
    m_rcBltSource = client;
    m_rcBltDest = destination;
    m_bBltWholeSurface = fit;
}

// --- one pass ----------------------------------------------------------------------------
void H264Decoder::ReportSizeChange() {
    // Read once into a local, so the null test and the call use the same pointer even if the
    // callback is changed in between.
    const SourceReaderStateCallback status = m_pfnTriggerStatus;
    // The still request is withdrawn here whether or not a callback is registered.
    const TriggerStatus report = m_stillPending.exchange(false) ? kTriggerSizeChangedStillDropped : kTriggerSizeChanged;
    if (status) status(static_cast<SourceReaderStatus>(report));
}

int H264Decoder::DecodeFrame() {
    // Held through parsing and submission because both read m_input's memory, which SubmitSample
    // may reallocate.
    std::unique_lock<std::mutex> lock(m_inputMutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        LOG(L"Decode Failed\r\n");
        m_framePending = true;  // the sample being copied in gets a pass of its own
        return 1;
    }
    bool submitted = false;
    try {
        m_sample.Attach(m_input.data(), static_cast<uint32_t>(m_input.size()));
        const mfgrab::PassPlan plan = mfgrab::PlanDecodePass(m_parser, m_sample, m_bParamSetsSeen, m_width, m_height);
        switch (plan.step) {
        case mfgrab::PassStep::kSizeChanged:
            // Released before the host is called, so SubmitSample is not blocked while the
            // callback runs.
            lock.unlock();
            ReportSizeChange();
            return 0;
        case mfgrab::PassStep::kWaitForKeyFrame:
            lock.unlock();
            // A sample that arrives just before this reset is not lost: m_framePending stays set,
            // and the pass after the next timeout takes it.
            if (m_frameWaitEvent) ResetEvent(m_frameWaitEvent);
            return 1;
        case mfgrab::PassStep::kBitstreamError:
            // A damaged sample is dropped like any other that cannot be decoded.
            LOG(L"DecodeFrame: sample dropped 0x%x\r\n", static_cast<unsigned>(plan.error));
            break;
        case mfgrab::PassStep::kNothingToSubmit:
        case mfgrab::PassStep::kSubmit:
            break;
        }
        // Done before the slice entry is stored, because the reset works on m_slices too. From now
        // on samples without parameter sets of their own are accepted.
        if (plan.parameterSets) {
            ResetDxvaData();
            m_bParamSetsSeen = true;
        }
        if (plan.step == mfgrab::PassStep::kSubmit) {
            // In a plan to submit this is the NAL unit type, 1 or 5, and not the slice type from
            // the slice header.
            m_firstSliceType = plan.nalUnitType;
            m_firstSliceRefIdc = plan.nalRefIdc;
            // The entry's location counts from plan.bitstreamOffset, not from the start of the
            // sample. With a four-byte start code at byte 40 of a 1000-byte sample, the bitstream
            // is 960 bytes, the location 1 and the slice 959 bytes.
            m_slices[0] = plan.slice;
            // Compared with S_OK because SubmitPicture returns S_FALSE, a success code, for a
            // picture it gave up; such a picture is not counted.
            submitted = SubmitPicture(plan) == S_OK;
        }
    } catch (const CallFailed& failure) {
        LOG(L"DecodeFrame failed 0x%x %d\r\n", failure.hr, GetLastError());
    }
    // Presentation does not need the sample, so the next one can be copied in meanwhile.
    lock.unlock();
    if (submitted) ++m_uDecodedFrames;
    PresentPicture();
    return 1;
}

void H264Decoder::ResetDxvaData() {
    // Reset zeroes this record, so Execute depends on a pass through here first. Clearing
    // m_bParamSetsSeen in Reset ensures it: nothing is submitted until a sample with parameter
    // sets arrives.
    m_executeParams = DXVA2_DecodeExecuteParams{};
    m_executeParams.NumCompBuffers = 4;
    m_executeParams.pCompressedBuffers = m_bufferDescs;
    std::memset(m_bufferDescs, 0, sizeof m_bufferDescs);
    m_bufferDescs[0].CompressedBufferType = DXVA2_PictureParametersBufferType;
    m_bufferDescs[0].DataSize = mfgrab::kPicParamsBytes;
    m_bufferDescs[1].CompressedBufferType = DXVA2_InverseQuantizationMatrixBufferType;
    m_bufferDescs[1].DataSize = mfgrab::kQmatrixBytes;
    // The sizes of the bitstream and slice buffers differ from picture to picture, so
    // SubmitPicture fills them in.
    m_bufferDescs[2].CompressedBufferType = DXVA2_BitStreamDateBufferType;
    m_bufferDescs[3].CompressedBufferType = DXVA2_SliceControlBufferType;
    mfgrab::ResetDxvaData(&m_picParams, &m_qmatrix, m_slices, kMaxSlices);
}

bool H264Decoder::FillBuffer(UINT type, const void* bytes, UINT size) {
    void* buffer = nullptr;
    UINT capacity = 0;
    Check(m_videoDecoder->GetBuffer(type, &buffer, &capacity));
    const bool fits = buffer && capacity >= size;
    if (fits) std::memcpy(buffer, bytes, size);
    // Released even when the data did not fit, so a false result leaves no buffer held.
    Check(m_videoDecoder->ReleaseBuffer(type));
    return fits;
}

HRESULT H264Decoder::SubmitPicture(const mfgrab::PassPlan& plan) {
    if (!m_videoDecoder) return S_FALSE;
    const uint32_t index = m_pictures.NextSurface();
    m_presentedSurface = index;

    // Throws when the handle no longer matches the manager's device, before any lock is taken.
    Check(m_deviceManager->TestDevice(m_deviceHandle));
    DeviceLock device(m_deviceManager.Get(), m_deviceHandle);
    Check(device.Lock());
    // Declared after the device lock and so destroyed before it: on an early exit the frame ends
    // while the device is still locked.
    FrameScope frame(m_videoDecoder.Get());
    Check(frame.Begin(m_surfaces[index].Get()));

    const mfgrab::PictureInputs in{m_parser.Sps(), m_parser.Pps(), m_parser.SliceHeader(),
                                   static_cast<int32_t>(m_parser.PictureOrder().PicOrderCnt), m_firstSliceType,
                                   m_firstSliceRefIdc};
    m_pictures.FillPictureParameters(in, index, &m_picParams);
    m_pictures.UpdateReferenceList(in, index);

    const UINT sliceBytes = mfgrab::kSliceShortBytes * plan.sliceCount;
    if (!FillBuffer(DXVA2_PictureParametersBufferType, &m_picParams, sizeof m_picParams) ||
        !FillBuffer(DXVA2_InverseQuantizationMatrixBufferType, &m_qmatrix, sizeof m_qmatrix) ||
        !FillBuffer(DXVA2_BitStreamDateBufferType, m_input.data() + plan.bitstreamOffset, plan.bitstreamBytes) ||
        !FillBuffer(DXVA2_SliceControlBufferType, m_slices, sliceBytes)) {
        return S_FALSE;  // the picture is abandoned; the frame ends and the device unlocks
    }
    const UINT macroblocks = mfgrab::MacroblocksInPicture(m_parser.Sps());
    m_bufferDescs[2].DataSize = plan.bitstreamBytes;
    m_bufferDescs[2].NumMBsInBuffer = macroblocks;
    m_bufferDescs[3].DataSize = sliceBytes;
    m_bufferDescs[3].NumMBsInBuffer = macroblocks;
    // The accelerator's buffers must all have been released by now, which FillBuffer does after
    // each copy.
    Check(m_videoDecoder->Execute(&m_executeParams));
    // Ended and unlocked by hand on the normal path so that failures are reported; the destructors
    // ignore these results.
    Check(frame.End());
    const HRESULT hr = device.Unlock();
    Check(hr);
    return hr;
}

// --- teardown ----------------------------------------------------------------------------
void H264Decoder::Reset() {
    m_bParamSetsSeen = false;
    m_videoDesc = DXVA2_VideoDesc{};
    m_executeParams = DXVA2_DecodeExecuteParams{};
    std::memset(m_bufferDescs, 0, sizeof m_bufferDescs);
    std::memset(&m_picParams, 0, sizeof m_picParams);
    std::memset(&m_qmatrix, 0, sizeof m_qmatrix);
    std::memset(m_slices, 0, sizeof m_slices);
    m_firstSliceType = 0;
    m_firstSliceRefIdc = 0;

    // Closing the handle needs the manager, so it comes before the manager's release. Nulling it
    // afterwards lets Reset run again harmlessly.
    if (m_deviceManager && m_deviceHandle) m_deviceManager->CloseDeviceHandle(m_deviceHandle);
    m_deviceHandle = nullptr;
    for (auto& surface : m_surfaces) surface.Reset();
    CoTaskMemFree(m_configurations.Detach());
    m_deviceManager.Reset();
    m_videoDecoder.Reset();

    m_pictures.Reset();
    m_resetToken = 0;
    ResetVideoProcessorFilters();

    m_direct3D.Reset();
    m_videoProcessor.Reset();
    m_device.Reset();

    // SubmitSample may still be called from another thread while the input is dropped.
    std::lock_guard<std::mutex> lock(m_inputMutex);
    // Swapping with an empty vector gives the memory back, whereas clear would keep the capacity.
    std::vector<BYTE>().swap(m_input);
    m_framePending = false;
}
