// The asynchronous read loop: every answer of the source reader is drawn, dumped or written and
// asks for the next sample, until a step fails or the reader is gone.
#include <mferror.h>

#include "CMFSourceReader.h"
#include "guarded.h"
#include "h264_decoder_port.h"
#include "tracelog.h"

// Everything this file traces goes out at level 1, as a format text followed by its values.
#define LOG(...) DebugMessage(1, __VA_ARGS__)

namespace SourceReaderTechnique {
namespace {

using mfgrab::Guarded;
using ostrel::ComPtr;

// Pairs one result code with the line traced for it. The tables need no end marker, because the
// scan takes their length from the array type.
struct ResultText {
    HRESULT hr;
    const wchar_t* text;
};

// What a failed transform pass is traced with in the loop, and in the pass itself.
const ResultText kLoopTransformFailures[] = {
    {E_UNEXPECTED, L" The ProcessOutput method was called on an asynchronous MFT that was not expecting this method call.\r\n"},
    {MF_E_INVALIDSTREAMNUMBER, L" Invalid stream identifier in the dwStreamID member of one or more MFT_OUTPUT_DATA_BUFFER structures.\r\n"},
    {MF_E_TRANSFORM_STREAM_CHANGE, L" The format has changed on an output stream, or there is a new preferred format, or there is a new output stream.\r\n"},
    {MF_E_TRANSFORM_TYPE_NOT_SET, L" You must set the media type on one or more streams of the MFT.\r\n"},
};
// This table also lists MF_E_TRANSFORM_NEED_MORE_INPUT, since ProcessSample traces a failure
// before returning it. RenderSample has already left on that code by the time it consults the
// loop's table.
const ResultText kProcessOutputFailures[] = {
    {E_UNEXPECTED, L"E_UNEXPECTED\n"},
    {MF_E_INVALIDSTREAMNUMBER, L"MF_E_INVALIDSTREAMNUMBER\n"},
    {MF_E_TRANSFORM_NEED_MORE_INPUT, L"MF_E_TRANSFORM_NEED_MORE_INPUT\n"},
    {MF_E_TRANSFORM_STREAM_CHANGE, L"MF_E_TRANSFORM_STREAM_CHANGE\n"},
    {MF_E_TRANSFORM_TYPE_NOT_SET, L"MF_E_TRANSFORM_TYPE_NOT_SET\n"},
};

// A code that is not in the table traces nothing here; the callers' own lines still give it in
// hex. The scan runs on after a match, so a code listed twice would be traced twice. Each text is
// passed as the format itself, so a percent sign in a table entry would be read as a conversion.
template <size_t N>
void TraceKnownResult(const ResultText (&table)[N], HRESULT hr) {
    for (const ResultText& entry : table) {
        if (entry.hr == hr) LOG(entry.text);
    }
}

// The traces of writing one sample: the transform's output, or the reader's own sample.
struct WriteTexts {
    // The two failure texts are formatted with the HRESULT and the last error, so they need both
    // conversions in that order. The text for a passed time gets no values, and the one for a
    // passed write gets the last error, which a text may leave unused.
    const wchar_t* timeFailed;
    const wchar_t* timePassed;
    const wchar_t* writeFailed;
    const wchar_t* writePassed;
};
const WriteTexts kWriteTransformed = {L"OnReadSample::SetSampleTime Transform failed 0x%x %d\r\n",
                                      L"OnReadSample::SetSampleTime Transform passed\r\n",
                                      L"OnReadSample::WriteSample Transform failed 0x%x %d\r\n",
                                      L"OnReadSample::WriteSample Transform passed %d\r\n"};
const WriteTexts kWriteRead = {L"OnReadSample::pSample SetSampleTime failed 0x%x %d\r\n",
                               L"OnReadSample::pSample SetSampleTime passed\r\n",
                               L"OnReadSample::WriteSample failed 0x%x %d\r\n", L"OnReadSample::WriteSample success \r\n"};

}  // namespace

// In asynchronous mode a flush returns at once and its completion arrives here, so setting the
// event releases a thread that waits for it. This runs without m_critSec and therefore completes
// even while another thread holds that lock.
STDMETHODIMP CMFSourceReader::OnFlush(DWORD) {
    LOG(L"\t\t OnFlush Called \r\n");
    if (m_hEvent) SetEvent(m_hEvent);
    return S_OK;
}

// Source events play no part in the loop; they are acknowledged and dropped.
STDMETHODIMP CMFSourceReader::OnEvent(DWORD, IMFMediaEvent*) { return S_OK; }

// Each answer is handled under m_critSec from the reader test to the next request. RenderSample
// draws first and may produce a transformed sample, WriteSample then records that one or the
// reader's own, and a single ReadSample keeps the loop alive. A failure left in hr at the end
// means that no further sample is asked for.
STDMETHODIMP CMFSourceReader::OnReadSample(HRESULT status, DWORD, DWORD, LONGLONG timestamp, IMFSample* sample) {
    return Guarded(L"Exception at OnReadSample\r\n", E_FAIL, [&]() -> HRESULT {
        Lock lock(m_critSec);
        // No reader: the pipeline is being torn down, and the loop ends here.
        if (!m_pSrcReader) return S_OK;
        HRESULT hr = status;
        if (SUCCEEDED(hr)) {
            // A read can succeed without a sample, for example at a gap in the stream. Nothing is
            // drawn or written then, but the next read still goes out, so the gap does not end the
            // loop.
            if (!sample) {
                LOG(L"OnReadSample::pSample ==== NULL..\r\n");
            } else {
                ComPtr<IMFSample> output;
                // False means that RenderSample has already asked for the next sample. Going on
                // would put a second request out for the same answer.
                if (!RenderSample(sample, status, &output, &hr)) return hr;
                WriteSample(sample, output.Get(), timestamp, &hr);
            }
            if (SUCCEEDED(hr) && m_pSrcReader) {
                // The four output pointers must be null in asynchronous mode; the sample comes
                // with the next OnReadSample call.
                hr = m_pSrcReader->ReadSample(m_StreamIndex, 0, nullptr, nullptr, nullptr, nullptr);
                if (FAILED(hr))
                    LOG(L"OnReadSample::ReadSample second failed 0x%x 0x%x %d\r\n", hr, status, GetLastError());
            }
        }
        if (FAILED(hr)) {
            // The loop stops; the host hears of it and tears the pipeline down.
            LOG(L"OnReadSample failed(hr) 0x%x 0x%x %d\r\n", hr, status, GetLastError());
            PostNotify(hr);
        }
        return hr;
    });
}

// Returns false only when the transform wants more input and the next read has been requested
// here; otherwise true, with the outcome in hr. The output stays empty without a transform, for
// H.264 and while rendering is off.
bool CMFSourceReader::RenderSample(IMFSample* sample, HRESULT status, ComPtr<IMFSample>* output, HRESULT* hr) {
    if (!m_bRenderFrames) return true;
    ComPtr<IMFMediaBuffer> buffer;
    if (IsH264()) {
        // H.264 goes to the decoding thread, which draws it.
        *hr = sample->GetBufferByIndex(0, buffer.Put());
        // The data pointer is valid only between Lock and Unlock. SubmitSample keeps its own copy,
        // so the buffer can be unlocked straight after it. With no decoder installed the frame is
        // simply not shown and hr stays a success, which lets the recording continue.
        BYTE* data = nullptr;
        DWORD length = 0;
        if (SUCCEEDED(*hr)) *hr = buffer->Lock(&data, nullptr, &length);
        if (SUCCEEDED(*hr)) {
            if (H264DecoderPort* decoder = GetH264Decoder()) decoder->SubmitSample(data, length);
            buffer->Unlock();
        }
        // Leaving here skips the renderer, the raw dump and m_uDrawnFrames; the decoder keeps its
        // own count of decoded frames.
        return true;
    }
    // The transformed sample is handed back through output, so WriteSample records the very sample
    // that was drawn and each frame passes the transform once.
    if (m_pTransform) {
        *hr = ProcessSample(sample, output->Put());
        // MF_E_TRANSFORM_NEED_MORE_INPUT is itself a failure code, so it is traced here before the
        // next test treats it as a normal wait.
        if (FAILED(*hr)) LOG(L"ProcessSample First call failed 0x%x %d\r\n", *hr, GetLastError());
        if (*hr == MF_E_TRANSFORM_NEED_MORE_INPUT) {
            // The transform holds the input back: the next sample at once, nothing drawn or written.
            LOG(L"MF_E_TRANSFORM_NEED_MORE_INPUT\r\n");
            *hr = m_pSrcReader->ReadSample(MF_SOURCE_READER_ANY_STREAM, MF_SOURCE_READER_CONTROLF_DRAIN, nullptr,
                                           nullptr, nullptr, nullptr);
            if (FAILED(*hr)) {
                LOG(L"OnReadSample::ReadSample MF_E_TRANSFORM_NEED_MORE_INPUT failed 0x%x 0x%x %d\r\n", *hr, status,
                    GetLastError());
            }
            return false;
        }
        TraceKnownResult(kLoopTransformFailures, *hr);
        // A pass can succeed and still leave no sample. That becomes E_UNEXPECTED, so DrawFrame is
        // never called with an empty buffer.
        if (SUCCEEDED(*hr) && *output) {
            *hr = (*output)->GetBufferByIndex(0, buffer.Put());
            if (FAILED(*hr)) LOG(L"GetBufferByIndex buffer failed 0x%x %d\r\n", *hr, GetLastError());
        } else if (SUCCEEDED(*hr)) {
            *hr = E_UNEXPECTED;
        }
    } else {
        *hr = sample->GetBufferByIndex(0, buffer.Put());
    }
    if (FAILED(*hr)) return true;
    *hr = m_Renderer.DrawFrame(buffer.Get());
    if (FAILED(*hr)) {
        LOG(L"OnReadSample::DrawFrame failed 0x%x %d\r\n", *hr, GetLastError());
    } else {
        LOG(L"OnReadSample::DrawFrame success\r\n");
        // Counts successful draws only; dumping or writing a frame does not add to it.
        m_uDrawnFrames = m_uDrawnFrames + 1;
    }
    // The dump takes the reader's sample and not the transform's output, so the file gets the
    // frame as the camera delivered it. A failed dump leaves hr alone, and the preview goes on.
    if (m_bRawDump) {
        if (!m_Renderer.DumpRawBuffer(sample)) {
            LOG(L"OnReadSample::DumpRawBuffer failed 0x%x %d\r\n", *hr, GetLastError());
            // Reported once: the host ends the recording on the first report, and every later
            // frame would fail the same way.
            if (m_SourceReaderState != SOURCEREADER_FAILED) {
                // The state is set before the message is posted, so a host that reads it on
                // receipt finds the failure, and CanStopRecord accepts a stop in that state.
                m_SourceReaderState = SOURCEREADER_FAILED;
                PostCommand(IDC_SOURCEREADER_ERROR);
            }
        } else {
            LOG(L"OnReadSample::DumpRawBuffer success\r\n");
        }
    }
    return true;
}

// Does nothing until the writer has started. It runs inside OnReadSample's lock, after drawing and
// dumping are done with the sample.
void CMFSourceReader::WriteSample(IMFSample* sample, IMFSample* output, LONGLONG timestamp, HRESULT* hr) {
    if (!m_bWriterStarted) return;
    // Recording time starts at the first sample seen after the writer started, even if that sample
    // is not written in the end. With a first timestamp of 5000000 and a second of 5333333, in
    // units of 100 ns, the relative times are 0 and 333333, or about 33 ms.
    if (m_bFirstSample) {
        m_llBaseTime = timestamp;
        m_bFirstSample = FALSE;
    }
    const LONGLONG relative = timestamp - m_llBaseTime;
    if (!m_pWriter) {
        LOG(L"OnReadSample::m_pWriter is NULL\r\n");
        return;
    }
    // Without a transform, H.264 included, the reader's sample is written as it came. With one,
    // only its output will do: a missing output skips the frame and leaves hr unchanged instead of
    // writing the untransformed data.
    IMFSample* written = sample;
    const WriteTexts* texts = &kWriteRead;
    if (m_pTransform) {
        if (!output) {
            LOG(L"OnReadSample::mftOutSample failed %d\r\n", GetLastError());
            return;
        }
        written = output;
        texts = &kWriteTransformed;
    }
    *hr = written->SetSampleTime(relative);
    // Unlike a failed write, a failed time stamp stays in hr, which makes OnReadSample stop the
    // loop and notify the host.
    if (FAILED(*hr)) {
        LOG(texts->timeFailed, *hr, GetLastError());
        return;
    }
    LOG(texts->timePassed);
    // A failed write is only traced: the loop goes on.
    const HRESULT writeResult = m_pWriter->WriteSample(0, written);
    if (FAILED(writeResult)) {
        LOG(texts->writeFailed, writeResult, GetLastError());
    } else {
        LOG(texts->writePassed, GetLastError());
    }
}

// Feeds one input to the transform and draws one output from it. The caller owns the sample left
// in out, which is cleared first and so stays null on failure. MF_E_TRANSFORM_NEED_MORE_INPUT is
// returned unchanged, as RenderSample depends on it.
HRESULT CMFSourceReader::ProcessSample(IMFSample* input, IMFSample** out) {
    if (out) *out = nullptr;
    if (!input || !m_pTransform) return S_OK;
    return Guarded(L"SourceReader::ProcessSample Exception\r\n", E_FAIL, [&]() -> HRESULT {
        LOG(L"ProcessSample : ProcessInput...\n");
        HRESULT hr = m_pTransform->ProcessInput(0, input, 0);
        if (FAILED(hr)) LOG(L"ProcessSample : Transform ProcessInput call failed 0x%x %d\n", hr, GetLastError());
        LOG(L"ProcessSample : GetOutputStreamInfo...\n");
        MFT_OUTPUT_STREAM_INFO info{};
        hr = m_pTransform->GetOutputStreamInfo(0, &info);
        if (FAILED(hr)) LOG(L"ProcessSample : Transform GetOutputStreamInfo failed 0x%x %d\n", hr, GetLastError());
        DWORD status = 0;
        // The returned flags are not examined; whether output was there shows in the result of
        // ProcessOutput.
        hr = m_pTransform->GetOutputStatus(&status);
        if (FAILED(hr)) {
            LOG(L"ProcessSample : Transform GetOutputStatus failed 0x%x %d\n", hr, GetLastError());
            return hr;
        }
        LOG(L"ProcessSample : MFT_OUTPUT_STATUS_SAMPLE_READY \r\n");
        ComPtr<IMFSample> sample;
        ComPtr<IMFMediaBuffer> buffer;
        hr = MFCreateSample(sample.Put());
        if (FAILED(hr)) LOG(L"ProcessSample : Transform MFCreateSample failed 0x%x %d\n", hr, GetLastError());
        if (SUCCEEDED(hr)) {
            // The transform writes into memory supplied here, sized by its own stream information.
            // A new sample and buffer for each pass keep an earlier frame intact while the
            // renderer or the sink writer still holds it.
            hr = MFCreateMemoryBuffer(info.cbSize, buffer.Put());
            if (FAILED(hr)) LOG(L"ProcessSample : Transform MFCreateMemoryBuffer failed 0x%x %d\n", hr, GetLastError());
        }
        if (SUCCEEDED(hr)) {
            hr = sample->AddBuffer(buffer.Get());
            if (FAILED(hr)) LOG(L"ProcessSample : Transform AddBuffer failed 0x%x %d\n", hr, GetLastError());
        }
        if (SUCCEEDED(hr)) {
            MFT_OUTPUT_DATA_BUFFER data{};
            data.dwStreamID = 0;
            data.pSample = sample.Get();
            DWORD outStatus = 0;
            hr = m_pTransform->ProcessOutput(0, 1, &data, &outStatus);
            ComPtr<IMFCollection> events;
            // The caller of ProcessOutput must release any event collection it hands back. Attach
            // takes over that reference, on failure as well as on success.
            events.Attach(data.pEvents);
            if (FAILED(hr)) {
                TraceKnownResult(kProcessOutputFailures, hr);
                LOG(L"ProcessSample : Transform ProcessOutput failed 0x%x %d\n", hr, GetLastError());
            }
        }
        // Detach passes the reference to the caller. On failure, or without an out pointer, the
        // ComPtr releases the sample.
        if (SUCCEEDED(hr) && out) *out = sample.Detach();
        return hr;
    });
}

}  // namespace SourceReaderTechnique
