/*
 * Runs the one-sample-in, one-sample-out protocol of a Media Foundation transform and leaves the
 * pixel work to the derived class. SetInputType fixes the frame size, rate and byte count, from
 * which the output type is offered. ProcessInput then parks one sample, and ProcessOutput locks
 * both buffers, checks their sizes, calls Convert and passes the time stamps on. A parked sample
 * blocks further input and type changes until ProcessOutput or a flush drops it. One non-recursive
 * mutex guards this state, so the private helpers and the derived class's hooks run with it held
 * and must not call a method that locks it again.
 */
#include "bayer_transform.h"

#include "ostrel/trace.h"
#include "ostrel_mfsamples/registration.h"

namespace ostrel::bayer {

namespace {

using Lock = std::lock_guard<std::mutex>;

// Frame sizes whose YUY2 frame (two bytes a pixel) and 8-bit work image (three bytes a pixel)
// fit the 32-bit byte counts of the stream info and the core.
bool FrameBytesFit(UINT64 width, UINT64 height) { return width * height * 3 <= 0xFFFFFFFFull; }

// A buffer locked for the conversion: 2-D buffers give their first row and pitch, others their
// start (or, for a bottom-up default stride, their last row) and the default stride.
class LockedVideoBuffer {
public:
    // Keeps the buffer pointer without a reference of its own, so the caller's reference must
    // outlive this object. A failed lock is reported through Result(), which has to be checked
    // before the row pointer is used.
    LockedVideoBuffer(IMFMediaBuffer* buffer, LONG defaultStride, UINT32 height) : m_buffer(buffer) {
        // The 2-D interface is preferred because it reports the real pitch of the memory, which
        // may include padding that the default stride does not know of.
        if (SUCCEEDED(buffer->QueryInterface(IID_IMF2DBuffer, m_2d.PutVoid()))) {
            m_hr = m_2d->Lock2D(&m_firstRow, &m_pitch);
        } else {
            BYTE* data = nullptr;
            m_hr = buffer->Lock(&data, &m_maxLength, &m_currentLength);
            if (SUCCEEDED(m_hr)) {
                m_pitch = defaultStride;
                // With a negative stride the top row lies last in memory. For stride -1280 and
                // height 480 the first row starts at data + 1280 * 479 = data + 613120, and adding
                // the stride then steps to the next row. The height test keeps height - 1 from
                // wrapping around at zero.
                m_firstRow = defaultStride < 0 && height > 0
                                 ? data + static_cast<LONG_PTR>(-defaultStride) * (height - 1)
                                 : data;
            }
        }
        if (SUCCEEDED(m_hr)) {
            if (m_2d) {
                // Lock2D returns no lengths, unlike Lock, so they are asked for separately; the
                // size check in OnProcessOutput needs them for both kinds of buffer.
                buffer->GetMaxLength(&m_maxLength);
                buffer->GetCurrentLength(&m_currentLength);
            }
            // Set only after a successful lock, so the destructor never unlocks a buffer that was
            // not locked.
            m_locked = true;
        }
    }
    ~LockedVideoBuffer() {
        if (!m_locked) return;
        // The unlock must match the interface that was used to lock.
        if (m_2d) {
            m_2d->Unlock2D();
        } else {
            m_buffer->Unlock();
        }
    }
    // A copy would unlock the same buffer a second time.
    LockedVideoBuffer(const LockedVideoBuffer&) = delete;
    LockedVideoBuffer& operator=(const LockedVideoBuffer&) = delete;

    HRESULT Result() const { return m_hr; }
    BYTE* FirstRow() const { return m_firstRow; }
    LONG Pitch() const { return m_pitch; }
    DWORD MaxLength() const { return m_maxLength; }
    DWORD CurrentLength() const { return m_currentLength; }

private:
    IMFMediaBuffer* m_buffer;
    ComPtr<IMF2DBuffer> m_2d;
    HRESULT m_hr = E_FAIL;
    bool m_locked = false;
    BYTE* m_firstRow = nullptr;
    LONG m_pitch = 0;
    DWORD m_maxLength = 0;
    DWORD m_currentLength = 0;
};

}  // namespace

// The rules are kept by reference and must outlive the object. Only the address of the lock is
// stored here, so a derived class can pass a mutex member that is not constructed yet.
CBayerTransformBase::CBayerTransformBase(const TransformRules& rules, std::mutex* lock)
    : ComObject(0), m_rules(rules), m_lock(lock) {}

CBayerTransformBase::~CBayerTransformBase() = default;

STDMETHODIMP CBayerTransformBase::GetStreamLimits(DWORD* inMin, DWORD* inMax, DWORD* outMin, DWORD* outMax) {
    // Where the rules allow null pointers, the loop below skips them and still fills the others.
    if (m_rules.nullCountPointerFails && (!inMin || !inMax || !outMin || !outMax)) return E_POINTER;
    for (DWORD* p : {inMin, inMax, outMin, outMax}) {
        if (p) *p = 1;
    }
    return S_OK;
}

STDMETHODIMP CBayerTransformBase::GetStreamCount(DWORD* inputs, DWORD* outputs) {
    if (m_rules.nullCountPointerFails && (!inputs || !outputs)) return E_POINTER;
    if (inputs) *inputs = 1;
    if (outputs) *outputs = 1;
    return S_OK;
}

STDMETHODIMP CBayerTransformBase::GetInputStreamInfo(DWORD stream, MFT_INPUT_STREAM_INFO* info) {
    if (!info) return E_POINTER;
    if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
    Lock lock(*m_lock);
    info->hnsMaxLatency = 0;
    info->dwFlags = MFT_INPUT_STREAM_WHOLE_SAMPLES | MFT_INPUT_STREAM_SINGLE_SAMPLE_PER_BUFFER;
    // Zero until an input type is set, since the frame size is not known before.
    info->cbSize = m_pInputType ? m_frameBytes : 0;
    info->cbMaxLookahead = 0;
    info->cbAlignment = 0;
    return S_OK;
}

STDMETHODIMP CBayerTransformBase::GetOutputStreamInfo(DWORD stream, MFT_OUTPUT_STREAM_INFO* info) {
    if (!info) return E_POINTER;
    if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
    Lock lock(*m_lock);
    info->dwFlags = MFT_OUTPUT_STREAM_WHOLE_SAMPLES | MFT_OUTPUT_STREAM_SINGLE_SAMPLE_PER_BUFFER |
                    MFT_OUTPUT_STREAM_FIXED_SAMPLE_SIZE;
    // The byte count comes from the input type's frame; SetOutputType computes none of its own.
    info->cbSize = m_pOutputType ? m_frameBytes : 0;
    info->cbAlignment = 0;
    return S_OK;
}

STDMETHODIMP CBayerTransformBase::GetInputAvailableType(DWORD stream, DWORD index, IMFMediaType** type) {
    if (!type) return E_INVALIDARG;
    if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
    Lock lock(*m_lock);
    // Once the output type is chosen, that stored object itself is offered as the input type, with
    // a reference added for the caller.
    if (m_pOutputType) {
        if (index > 0 && !m_rules.outputTypeOfferedAtEveryIndex) return MF_E_NO_MORE_TYPES;
        *type = m_pOutputType.Get();
        (*type)->AddRef();
        return S_OK;
    }
    // This bound must come before offeredInputSubtypes is indexed.
    if (index >= m_rules.offeredInputCount) return MF_E_NO_MORE_TYPES;
    // The smart pointer releases a half-filled type on failure, and the caller's pointer is
    // written only after every attribute was set.
    ComPtr<IMFMediaType> partial;
    HRESULT hr = MFCreateMediaType(partial.Put());
    if (SUCCEEDED(hr)) hr = partial->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
    if (SUCCEEDED(hr)) hr = partial->SetGUID(MF_MT_SUBTYPE, m_rules.offeredInputSubtypes[index]);
    if (FAILED(hr)) return hr;
    *type = partial.Detach();
    return S_OK;
}

STDMETHODIMP CBayerTransformBase::GetOutputAvailableType(DWORD stream, DWORD index, IMFMediaType** type) {
    if (!type) return E_INVALIDARG;
    if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
    if (index > 0) return MF_E_NO_MORE_TYPES;
    Lock lock(*m_lock);
    // The offered type copies its size, rate and byte count from the input type, so the input type
    // has to be set first.
    if (!m_pInputType) return MF_E_TRANSFORM_TYPE_NOT_SET;
    ComPtr<IMFMediaType> output;
    HRESULT hr = MFCreateMediaType(output.Put());
    if (SUCCEEDED(hr)) hr = output->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
    if (SUCCEEDED(hr)) hr = output->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_YUY2);
    if (SUCCEEDED(hr)) hr = output->SetUINT32(MF_MT_FIXED_SIZE_SAMPLES, TRUE);
    if (SUCCEEDED(hr)) hr = output->SetUINT32(MF_MT_ALL_SAMPLES_INDEPENDENT, TRUE);
    if (SUCCEEDED(hr)) hr = output->SetUINT32(MF_MT_SAMPLE_SIZE, m_frameBytes);
    if (SUCCEEDED(hr)) hr = MFSetAttributeSize(output.Get(), MF_MT_FRAME_SIZE, m_width, m_height);
    if (SUCCEEDED(hr)) hr = MFSetAttributeRatio(output.Get(), MF_MT_FRAME_RATE, m_rateNumerator, m_rateDenominator);
    if (SUCCEEDED(hr)) hr = output->SetUINT32(MF_MT_INTERLACE_MODE, MFVideoInterlace_Progressive);
    if (SUCCEEDED(hr)) hr = MFSetAttributeRatio(output.Get(), MF_MT_PIXEL_ASPECT_RATIO, 1, 1);
    if (FAILED(hr)) return hr;
    *type = output.Detach();
    return S_OK;
}

// Checks a type, then stores it with the values derived from it. The checks also run for a
// test-only call, which stops before anything is changed. A null type skips them and clears the
// stored input type.
STDMETHODIMP CBayerTransformBase::SetInputType(DWORD stream, IMFMediaType* type, DWORD flags) {
    if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
    if (flags & ~static_cast<DWORD>(MFT_SET_TYPE_TEST_ONLY)) return E_INVALIDARG;
    Lock lock(*m_lock);
    // The parked sample was accepted under the current frame size, which OnProcessOutput will use
    // to check and convert it.
    if (m_pSample) return MF_E_TRANSFORM_CANNOT_CHANGE_MEDIATYPE_WHILE_PROCESSING;
    UINT32 width = 0, height = 0;
    if (type) {
        // The old type is still stored at this point, so a derived class can compare the new one
        // with it.
        HRESULT hr = CheckInputType(type);
        if (FAILED(hr)) return hr;
        // Sizes whose byte counts would wrap around 32 bits are no frame this transform can take.
        if (SUCCEEDED(MFGetAttributeSize(type, MF_MT_FRAME_SIZE, &width, &height)) && !FrameBytesFit(width, height)) {
            return MF_E_INVALIDMEDIATYPE;
        }
    }
    if (flags & MFT_SET_TYPE_TEST_ONLY) return S_OK;
    m_pInputType.Reset();
    if (!type) return S_OK;
    // A type without a frame size is stored as a 0 x 0 frame of zero bytes, not with the size of
    // the type before it.
    width = height = 0;
    if (SUCCEEDED(MFGetAttributeSize(type, MF_MT_FRAME_SIZE, &width, &height))) {
        UINT32 numerator = 0, denominator = 0;
        if (SUCCEEDED(MFGetAttributeRatio(type, MF_MT_FRAME_RATE, &numerator, &denominator))) {
            m_rateNumerator = numerator;
            m_rateDenominator = denominator;
        }
    }
    m_width = width;
    m_height = height;
    m_pInputType = ComPtr<IMFMediaType>(type);
    // YUY2 takes two bytes a pixel: 1920 x 1080 gives 4147200.
    m_frameBytes = width * height * 2;
    // Called last, so that the hook sees the new type and sizes together.
    OnInputTypeSet();
    return S_OK;
}

STDMETHODIMP CBayerTransformBase::SetOutputType(DWORD stream, IMFMediaType* type, DWORD flags) {
    if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
    if (flags & ~static_cast<DWORD>(MFT_SET_TYPE_TEST_ONLY)) return E_INVALIDARG;
    Lock lock(*m_lock);
    if (m_pSample) return MF_E_TRANSFORM_CANNOT_CHANGE_MEDIATYPE_WHILE_PROCESSING;
    if (flags & MFT_SET_TYPE_TEST_ONLY) return S_OK;
    // Null clears the type. The object is kept as given, and GetDefaultStride may later add a
    // stride attribute to it.
    m_pOutputType = ComPtr<IMFMediaType>(type);
    return S_OK;
}

STDMETHODIMP CBayerTransformBase::GetInputCurrentType(DWORD stream, IMFMediaType** type) {
    if (!type) return E_POINTER;
    if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
    Lock lock(*m_lock);
    if (!m_pInputType) return MF_E_TRANSFORM_TYPE_NOT_SET;
    *type = m_pInputType.CopyOut();
    return S_OK;
}

STDMETHODIMP CBayerTransformBase::GetOutputCurrentType(DWORD stream, IMFMediaType** type) {
    if (!type) return E_POINTER;
    if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
    Lock lock(*m_lock);
    if (!m_pOutputType) return MF_E_TRANSFORM_TYPE_NOT_SET;
    *type = m_pOutputType.CopyOut();
    return S_OK;
}

STDMETHODIMP CBayerTransformBase::GetInputStatus(DWORD stream, DWORD* flags) {
    if (!flags) return E_POINTER;
    if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
    Lock lock(*m_lock);
    *flags = m_pSample ? 0 : MFT_INPUT_STATUS_ACCEPT_DATA;
    return S_OK;
}

STDMETHODIMP CBayerTransformBase::GetOutputStatus(DWORD* flags) {
    if (!flags) return E_POINTER;
    Lock lock(*m_lock);
    *flags = m_pSample ? MFT_OUTPUT_STATUS_SAMPLE_READY : 0;
    return S_OK;
}

STDMETHODIMP CBayerTransformBase::ProcessMessage(MFT_MESSAGE_TYPE message, ULONG_PTR) {
    if (message == MFT_MESSAGE_COMMAND_FLUSH) {
        Lock lock(*m_lock);
        // Drops the parked frame unconverted and thereby makes room for new input and type
        // changes.
        m_pSample.Reset();
        return S_OK;
    }
    // Tells the caller that no Direct3D device is used. Other messages need no work, because a
    // parked sample can still be fetched with ProcessOutput.
    if (message == MFT_MESSAGE_SET_D3D_MANAGER) return E_NOTIMPL;
    return S_OK;
}

STDMETHODIMP CBayerTransformBase::ProcessInput(DWORD stream, IMFSample* sample, DWORD flags) {
    if (!sample) return E_POINTER;
    if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
    if (flags != 0) return E_INVALIDARG;
    Lock lock(*m_lock);
    // There is a single slot: a second sample is refused until the first is converted or flushed.
    if (!m_pInputType || !m_pOutputType || m_pSample) return MF_E_NOTACCEPTING;
    DWORD count = 0;
    HRESULT hr = sample->GetBufferCount(&count);
    if (FAILED(hr)) return hr;
    if (count == 0) return E_FAIL;
    if (count > 1) return MF_E_SAMPLE_HAS_TOO_MANY_BUFFERS;
    // The sample itself is parked, not a copy of its pixels, so its data must stay unchanged until
    // ProcessOutput.
    m_pSample = ComPtr<IMFSample>(sample);
    return S_OK;
}

// ProcessInput admits only samples with one buffer, so the choice matters chiefly for an output
// sample with several: they are joined into one, or only the first is used.
HRESULT CBayerTransformBase::SampleBuffer(IMFSample* sample, IMFMediaBuffer** buffer) const {
    return m_rules.contiguousBuffers ? sample->ConvertToContiguousBuffer(buffer) : sample->GetBufferByIndex(0, buffer);
}

// Converts the parked sample into the sample the caller supplies; none is allocated here. Success
// frees the slot, and so does failure unless keepsSampleAfterFailure is set. Even then a too small
// buffer drops the frame.
STDMETHODIMP CBayerTransformBase::ProcessOutput(DWORD flags, DWORD count, MFT_OUTPUT_DATA_BUFFER* buffers,
                                                DWORD* status) {
    if (flags != 0) return E_INVALIDARG;
    if (!buffers || !status) return E_POINTER;
    if (count != 1 || !buffers[0].pSample) return E_INVALIDARG;
    Lock lock(*m_lock);
    if (!m_pSample) return MF_E_TRANSFORM_NEED_MORE_INPUT;
    IMFSample* outSample = buffers[0].pSample;
    ComPtr<IMFMediaBuffer> input, output;
    HRESULT hr = SampleBuffer(m_pSample.Get(), input.Put());
    if (SUCCEEDED(hr)) hr = SampleBuffer(outSample, output.Put());
    if (SUCCEEDED(hr)) hr = OnProcessOutput(input.Get(), output.Get());
    if (SUCCEEDED(hr)) {
        buffers[0].dwStatus = 0;
        *status = 0;
        LONGLONG value = 0;
        // An input without a time or duration leaves that value of the output sample untouched. A
        // failure to set one becomes the result of the call.
        if (SUCCEEDED(m_pSample->GetSampleTime(&value))) hr = outSample->SetSampleTime(value);
        if (SUCCEEDED(hr) && SUCCEEDED(m_pSample->GetSampleDuration(&value))) hr = outSample->SetSampleDuration(value);
    }
    // A frame that does not fit its buffers is of no use later either.
    if (SUCCEEDED(hr) || !m_rules.keepsSampleAfterFailure || hr == MF_E_BUFFERTOOSMALL) m_pSample.Reset();
    return hr;
}

// Takes the stride stored in the output type, or computes it from subtype and width and stores it
// there, so later frames take the short path. It needs an output type, which ProcessInput has made
// sure of.
HRESULT CBayerTransformBase::GetDefaultStride(LONG* stride) {
    UINT32 stored = 0;
    if (SUCCEEDED(m_pOutputType->GetUINT32(MF_MT_DEFAULT_STRIDE, &stored))) {
        *stride = static_cast<LONG>(stored);
        return S_OK;
    }
    GUID subtype = GUID_NULL;
    UINT32 width = 0, height = 0;
    HRESULT hr = m_pOutputType->GetGUID(MF_MT_SUBTYPE, &subtype);
    if (SUCCEEDED(hr)) hr = MFGetAttributeSize(m_pOutputType.Get(), MF_MT_FRAME_SIZE, &width, &height);
    LONG computed = 0;
    // For a FOURCC subtype the first field of the GUID is the FOURCC this function expects. YUY2
    // at width 640 gives 1280.
    if (SUCCEEDED(hr)) hr = MFGetStrideForBitmapInfoHeader(subtype.Data1, width, &computed);
    if (FAILED(hr)) {
        if (m_rules.tracesStride) {
            TraceMessage(1, L"MFGetStrideForBitmapInfoHeader failed 0x%x %d\r\n", static_cast<unsigned>(hr),
                         static_cast<int>(GetLastError()));
        }
        return hr;
    }
    if (m_rules.tracesStride) {
        TraceMessage(1, L"GetDefaultStride MFGetAttributeSize W %d H %d lStride %d\r\n", static_cast<int>(width),
                     static_cast<int>(height), static_cast<int>(computed));
    }
    // The attribute is unsigned, so a negative stride is stored as its bit pattern and cast back
    // on reading: -1280 becomes 4294966016.
    m_pOutputType->SetUINT32(MF_MT_DEFAULT_STRIDE, static_cast<UINT32>(computed));
    *stride = computed;
    return S_OK;
}

HRESULT CBayerTransformBase::OnProcessOutput(IMFMediaBuffer* input, IMFMediaBuffer* output) {
    LONG stride = 0;
    HRESULT hr = GetDefaultStride(&stride);
    if (FAILED(hr)) return hr;
    // Both locks are scoped, so each return below releases whatever was locked, the output first.
    LockedVideoBuffer in(input, stride, m_height);
    if (FAILED(in.Result())) return in.Result();
    LockedVideoBuffer out(output, stride, m_height);
    if (FAILED(out.Result())) return out.Result();

    // Never read past the input sample's data or write past the output buffer: the mosaic is
    // width x height samples from the first row, the YUY2 rows follow the output pitch.
    const UINT64 inputBytes = static_cast<UINT64>(m_width) * m_height * InputBytesPerSample();
    // Negated in 64 bits, because the most negative LONG has no positive 32-bit counterpart.
    const UINT64 pitch = static_cast<UINT64>(out.Pitch() < 0 ? -static_cast<int64_t>(out.Pitch()) : out.Pitch());
    // The last row needs only its pixels, not the padding. For 640 x 480 at pitch 1344 that is
    // 1344 * 479 + 1280 = 645056 bytes. The zero test keeps m_height - 1 from wrapping around.
    const UINT64 outputBytes = m_height == 0 ? 0 : pitch * (m_height - 1) + static_cast<UINT64>(m_width) * 2;
    // The input is measured by the data it holds, the output by its capacity. The last test covers
    // m_frameBytes, which is set as the output's length after conversion.
    if (in.CurrentLength() < inputBytes || out.MaxLength() < outputBytes || out.MaxLength() < m_frameBytes) {
        TraceMessage(1, L"Bayer transform: sample of %u bytes or buffer of %u bytes too small for a %ux%u frame\r\n",
                     static_cast<unsigned>(in.CurrentLength()), static_cast<unsigned>(out.MaxLength()),
                     static_cast<unsigned>(m_width), static_cast<unsigned>(m_height));
        return MF_E_BUFFERTOOSMALL;
    }
    hr = Convert(in.FirstRow(), out.FirstRow(), out.Pitch());
    if (FAILED(hr)) {
        TraceMessage(0, L"ConvertBY8ToYUY2 failed 0x%0x %d \r\n", static_cast<unsigned>(hr),
                     static_cast<int>(GetLastError()));
    } else {
        output->SetCurrentLength(m_frameBytes);
    }
    return S_OK;
}

HRESULT RegisterTransform(REFCLSID clsid, const wchar_t* friendlyName) {
    HRESULT hr = mfsamples::RegisterInprocServer(clsid, friendlyName, L"Both");
    if (FAILED(hr)) return hr;
    // No input or output types are listed, so a client learns them from the transform itself. The
    // cast is needed because the function takes a non-const name.
    return MFTRegister(clsid, MFT_CATEGORY_VIDEO_EFFECT, const_cast<LPWSTR>(friendlyName), 0, 0, nullptr, 0, nullptr,
                       nullptr);
}

// Undoes the registration in reverse order. Both results are ignored, so removing a transform that
// is not registered succeeds too.
HRESULT UnregisterTransform(REFCLSID clsid) {
    MFTUnregister(clsid);
    mfsamples::UnregisterInprocServer(clsid);
    return S_OK;
}

}  // namespace ostrel::bayer
