// The asynchronous read loop: every answer of the source reader is drawn, dumped or written and
// asks for the next sample, until a step fails or the reader is gone.
#include <mferror.h>
#include "com_release.h"

#include "CMFSourceReader.h"
#include "h264_decoder_port.h"
#include "tracelog.h"

#define LOG(...) DebugMessage(1, __VA_ARGS__)

namespace SourceReaderTechnique {
namespace {
using mfgrab::SafeRelease;
}  // namespace

STDMETHODIMP CMFSourceReader::OnFlush(DWORD) {
    LOG(L"\t\t OnFlush Called \r\n");
    if (m_hEvent) SetEvent(m_hEvent);
    return S_OK;
}

STDMETHODIMP CMFSourceReader::OnEvent(DWORD, IMFMediaEvent*) { return S_OK; }

STDMETHODIMP CMFSourceReader::OnReadSample(HRESULT status, DWORD, DWORD, LONGLONG timestamp, IMFSample* sample) {
    HRESULT hr = status;
    IMFMediaBuffer* buffer = nullptr;
    IMFSample* output = nullptr;
    EnterCriticalSection(&m_critSec);
    try {
        if (!m_pSrcReader) {
            LeaveCriticalSection(&m_critSec);
            return S_OK;
        }
        if (SUCCEEDED(hr)) {
            if (!sample) {
                LOG(L"OnReadSample::pSample ==== NULL..\r\n");
            } else {
                bool drawingDone = false;
                if (m_bRenderFrames && IsH264()) {
                    hr = sample->GetBufferByIndex(0, &buffer);
                    BYTE* data = nullptr;
                    DWORD length = 0;
                    if (SUCCEEDED(hr)) hr = buffer->Lock(&data, nullptr, &length);
                    if (SUCCEEDED(hr)) {
                        if (H264DecoderPort* decoder = GetH264Decoder()) decoder->SubmitSample(data, length);
                        buffer->Unlock();
                    }
                    drawingDone = true;
                } else if (m_bRenderFrames && m_pTransform) {
                    hr = ProcessSample(sample, &output);
                    if (FAILED(hr)) LOG(L"ProcessSample First call failed 0x%x %d\r\n", hr, GetLastError());
                    if (hr == MF_E_TRANSFORM_NEED_MORE_INPUT) {
                        LOG(L"MF_E_TRANSFORM_NEED_MORE_INPUT\r\n");
                        hr = m_pSrcReader->ReadSample(MF_SOURCE_READER_ANY_STREAM, MF_SOURCE_READER_CONTROLF_DRAIN,
                                                      nullptr, nullptr, nullptr, nullptr);
                        if (FAILED(hr))
                            LOG(L"OnReadSample::ReadSample MF_E_TRANSFORM_NEED_MORE_INPUT failed 0x%x 0x%x %d\r\n", hr,
                                status, GetLastError());
                        SafeRelease(buffer);
                        SafeRelease(output);
                        LeaveCriticalSection(&m_critSec);
                        return hr;
                    }
                    switch (hr) {
                        case E_UNEXPECTED:
                            LOG(L" The ProcessOutput method was called on an asynchronous MFT that was not expecting this method call.\r\n");
                            break;
                        case MF_E_INVALIDSTREAMNUMBER:
                            LOG(L" Invalid stream identifier in the dwStreamID member of one or more MFT_OUTPUT_DATA_BUFFER structures.\r\n");
                            break;
                        case MF_E_TRANSFORM_STREAM_CHANGE:
                            LOG(L" The format has changed on an output stream, or there is a new preferred format, or there is a new output stream.\r\n");
                            break;
                        case MF_E_TRANSFORM_TYPE_NOT_SET:
                            LOG(L" You must set the media type on one or more streams of the MFT.\r\n");
                            break;
                        default:
                            break;
                    }
                    if (SUCCEEDED(hr) && output) {
                        hr = output->GetBufferByIndex(0, &buffer);
                        if (FAILED(hr)) LOG(L"GetBufferByIndex buffer failed 0x%x %d\r\n", hr, GetLastError());
                    } else if (SUCCEEDED(hr)) {
                        hr = E_UNEXPECTED;
                    }
                } else if (m_bRenderFrames) {
                    hr = sample->GetBufferByIndex(0, &buffer);
                } else {
                    drawingDone = true;
                }
                if (!drawingDone && SUCCEEDED(hr)) {
                    hr = m_Renderer.DrawFrame(buffer);
                    if (FAILED(hr)) {
                        LOG(L"OnReadSample::DrawFrame failed 0x%x %d\r\n", hr, GetLastError());
                    } else {
                        LOG(L"OnReadSample::DrawFrame success\r\n");
                        m_uDrawnFrames = m_uDrawnFrames + 1;
                    }
                    if (m_bRawDump) {
                        if (!m_Renderer.DumpRawBuffer(sample)) {
                            LOG(L"OnReadSample::DumpRawBuffer failed 0x%x %d\r\n", hr, GetLastError());
                            // Reported once: the host ends the recording on the first report, and
                            // every later frame would fail the same way.
                            if (m_SourceReaderState != SOURCEREADER_FAILED) {
                                m_SourceReaderState = SOURCEREADER_FAILED;
                                PostCommand(IDC_SOURCEREADER_ERROR);
                            }
                        } else {
                            LOG(L"OnReadSample::DumpRawBuffer success\r\n");
                        }
                    }
                }
                if (m_bWriterStarted) {
                    if (m_bFirstSample) {
                        m_llBaseTime = timestamp;
                        m_bFirstSample = FALSE;
                    }
                    const LONGLONG relative = timestamp - m_llBaseTime;
                    if (!m_pWriter) {
                        LOG(L"OnReadSample::m_pWriter is NULL\r\n");
                    } else if (m_pTransform) {
                        if (!output) {
                            LOG(L"OnReadSample::mftOutSample failed %d\r\n", GetLastError());
                        } else {
                            hr = output->SetSampleTime(relative);
                            if (FAILED(hr)) {
                                LOG(L"OnReadSample::SetSampleTime Transform failed 0x%x %d\r\n", hr, GetLastError());
                            } else {
                                LOG(L"OnReadSample::SetSampleTime Transform passed\r\n");
                                HRESULT w = m_pWriter->WriteSample(0, output);
                                if (FAILED(w)) LOG(L"OnReadSample::WriteSample Transform failed 0x%x %d\r\n", w, GetLastError());
                                else LOG(L"OnReadSample::WriteSample Transform passed %d\r\n", GetLastError());
                            }
                        }
                    } else {
                        hr = sample->SetSampleTime(relative);
                        if (FAILED(hr)) {
                            LOG(L"OnReadSample::pSample SetSampleTime failed 0x%x %d\r\n", hr, GetLastError());
                        } else {
                            LOG(L"OnReadSample::pSample SetSampleTime passed\r\n");
                            HRESULT w = m_pWriter->WriteSample(0, sample);
                            if (FAILED(w)) LOG(L"OnReadSample::WriteSample failed 0x%x %d\r\n", w, GetLastError());
                            else LOG(L"OnReadSample::WriteSample success \r\n");
                        }
                    }
                }
            }
            if (SUCCEEDED(hr) && m_pSrcReader) {
                hr = m_pSrcReader->ReadSample(m_StreamIndex, 0, nullptr, nullptr, nullptr, nullptr);
                if (FAILED(hr))
                    LOG(L"OnReadSample::ReadSample second failed 0x%x 0x%x %d\r\n", hr, status, GetLastError());
            }
        }
        if (FAILED(hr)) {
            LOG(L"OnReadSample failed(hr) 0x%x 0x%x %d\r\n", hr, status, GetLastError());
            PostNotify(hr);
        }
    } catch (...) {
        LOG(L"Exception at OnReadSample\r\n");
        hr = E_FAIL;
    }
    SafeRelease(buffer);
    SafeRelease(output);
    LeaveCriticalSection(&m_critSec);
    return hr;
}

HRESULT CMFSourceReader::ProcessSample(IMFSample* input, IMFSample** out) {
    if (out) *out = nullptr;
    if (!input || !m_pTransform) return S_OK;
    IMFSample* sample = nullptr;
    IMFMediaBuffer* buffer = nullptr;
    try {
        LOG(L"ProcessSample : ProcessInput...\n");
        HRESULT hr = m_pTransform->ProcessInput(0, input, 0);
        if (FAILED(hr)) LOG(L"ProcessSample : Transform ProcessInput call failed 0x%x %d\n", hr, GetLastError());
        LOG(L"ProcessSample : GetOutputStreamInfo...\n");
        MFT_OUTPUT_STREAM_INFO info{};
        hr = m_pTransform->GetOutputStreamInfo(0, &info);
        if (FAILED(hr)) LOG(L"ProcessSample : Transform GetOutputStreamInfo failed 0x%x %d\n", hr, GetLastError());
        DWORD status = 0;
        hr = m_pTransform->GetOutputStatus(&status);
        if (FAILED(hr)) {
            LOG(L"ProcessSample : Transform GetOutputStatus failed 0x%x %d\n", hr, GetLastError());
            return hr;
        }
        LOG(L"ProcessSample : MFT_OUTPUT_STATUS_SAMPLE_READY \r\n");
        hr = MFCreateSample(&sample);
        if (FAILED(hr)) LOG(L"ProcessSample : Transform MFCreateSample failed 0x%x %d\n", hr, GetLastError());
        if (SUCCEEDED(hr)) {
            hr = MFCreateMemoryBuffer(info.cbSize, &buffer);
            if (FAILED(hr)) LOG(L"ProcessSample : Transform MFCreateMemoryBuffer failed 0x%x %d\n", hr, GetLastError());
        }
        if (SUCCEEDED(hr)) {
            hr = sample->AddBuffer(buffer);
            if (FAILED(hr)) LOG(L"ProcessSample : Transform AddBuffer failed 0x%x %d\n", hr, GetLastError());
        }
        if (SUCCEEDED(hr)) {
            MFT_OUTPUT_DATA_BUFFER data{};
            data.dwStreamID = 0;
            data.pSample = sample;
            DWORD outStatus = 0;
            hr = m_pTransform->ProcessOutput(0, 1, &data, &outStatus);
            SafeRelease(data.pEvents);
            if (FAILED(hr)) {
                switch (hr) {
                    case E_UNEXPECTED: LOG(L"E_UNEXPECTED\n"); break;
                    case MF_E_INVALIDSTREAMNUMBER: LOG(L"MF_E_INVALIDSTREAMNUMBER\n"); break;
                    case MF_E_TRANSFORM_NEED_MORE_INPUT: LOG(L"MF_E_TRANSFORM_NEED_MORE_INPUT\n"); break;
                    case MF_E_TRANSFORM_STREAM_CHANGE: LOG(L"MF_E_TRANSFORM_STREAM_CHANGE\n"); break;
                    case MF_E_TRANSFORM_TYPE_NOT_SET: LOG(L"MF_E_TRANSFORM_TYPE_NOT_SET\n"); break;
                    default: break;
                }
                LOG(L"ProcessSample : Transform ProcessOutput failed 0x%x %d\n", hr, GetLastError());
            }
        }
        if (SUCCEEDED(hr) && out) {
            *out = sample;
            sample = nullptr;
        }
        SafeRelease(sample);
        SafeRelease(buffer);
        return hr;
    } catch (...) {
        SafeRelease(sample);
        SafeRelease(buffer);
        LOG(L"SourceReader::ProcessSample Exception\r\n");
        return E_FAIL;
    }
}

}  // namespace SourceReaderTechnique
