// MP4 recording through the sink writer, the restart of reading, and the stop of a recording.
#include <mferror.h>

#include "CMFSourceReader.h"
#include "guarded.h"
#include "mf_seams.h"
#include "record_rules.h"
#include "step_failed.h"
#include "tracelog.h"

// Records the camera's video to an MP4 file in three stages: build a sink writer over the target
// file, let it accept samples, and finalize the file on stop. Starting chooses the type that
// describes the samples, opens byte stream, media sink and writer in that order, and only then
// sets the state and the writer flag. The opened objects stay in members, so a failure part-way
// leaves them for the set-up's clean-up to close. Restarting reading is a separate path that
// touches no writer. Stopping takes the object's lock, while starting relies on the set-up that
// calls it to hold that lock.
#define LOG(...) DebugMessage(1, __VA_ARGS__)

namespace SourceReaderTechnique {

using ostrel::ComPtr;

HRESULT CMFSourceReader::CStartMP4VideoCapture() {
    return mfgrab::Guarded(L"SourceReader::CStartMP4VideoCapture Exception\r\n", E_FAIL, [&]() -> HRESULT {
        LOG(L"CStartMP4VideoCapture started \r\n");
        if (!m_pSrcReader) return E_FAIL;
        const UINT32 bitRate = mfgrab::Mp4AverageBitRate(m_uFrameWidth, m_uFrameHeight);
        // The writer must be told the format of what it will receive: the transform's output type
        // where a transform decodes, otherwise the camera's own type. The set-up's clean-up drops
        // m_pVideoMediaType, so this has to run before it.
        IMFMediaType* input = m_pTransform ? m_pTransfromMediaType.Get() : m_pVideoMediaType.Get();
        HRESULT hr = ConfigureH264EncoderMediaType(MFVideoFormat_H264, bitRate, input, m_tzRecordFilePath);
        if (StepFailed(hr, L"CInitializeVideoCapture : ConfigureH264EncoderMediaType failed 0x%x %d\r\n")) return hr;
        LOG(m_pTransform ? L"CInitializeVideoCapture : ConfigureH264EncoderMediaType m_pTransform != NULL success\r\n"
                         : L"CInitializeVideoCapture : ConfigureH264EncoderMediaType m_pTransform == NULL success\r\n");
        hr = m_pWriter->BeginWriting();
        if (StepFailed(hr, L"CInitializeVideoCapture : BeginWriting failed 0x%x %d\r\n")) return hr;
        LOG(L"CInitializeVideoCapture : BeginWriting success\r\n");
        // The flags change only after BeginWriting succeeded, so a failed start never shows a
        // started writer or a running capture. The first-sample mark and the zero base time go
        // together: each recording starts its time base afresh.
        m_bFirstSample = TRUE;
        m_llBaseTime = 0;
        m_bWriterStarted = TRUE;
        m_SourceReaderState = SOURCEREADER_CAPTURE_STARTED;
        PostNotify(hr);
        return hr;
    });
}

// Describes the MP4 video stream, creates the file and leaves a configured writer in m_pWriter, on
// which the caller must still call BeginWriting. On failure nothing is undone here except a writer
// that refused its input type; CleanUpCapture shuts the sink, closes the stream and deletes the
// file.
HRESULT CMFSourceReader::ConfigureH264EncoderMediaType(REFGUID subtype, UINT32 averageBitRate, IMFMediaType* input,
                                                       const wchar_t* path) {
    if (!m_pSrcReader || !m_pSource) return MF_E_NOT_INITIALIZED;
    // Without a type to describe (a transform whose output type was never set) there is nothing
    // to encode from.
    if (!input) return MF_E_NOT_INITIALIZED;
    return mfgrab::Guarded(L"SourceReader::ConfigureSinkWriter Exception\r\n", E_FAIL, [&]() -> HRESULT {
        const MfgrabRecordSeams& seams = CurrentRecordSeams();
        ComPtr<IMFMediaType> output;
        HRESULT hr = MFCreateMediaType(output.Put());
        if (StepFailed(hr, L"ConfigureH264EncoderMediaType : MFCreateMediaType Failed 0x%x %d\r\n")) return hr;
        hr = output->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
        if (StepFailed(hr, L"ConfigureH264EncoderMediaType : SetGUID MF_MT_MAJOR_TYPE Failed 0x%x %d\r\n")) return hr;
        hr = output->SetGUID(MF_MT_SUBTYPE, subtype);
        if (StepFailed(hr, L"ConfigureH264EncoderMediaType : SetUINT32 MF_MT_SUBTYPE Failed 0x%x %d\r\n")) return hr;
        hr = output->SetUINT32(MF_MT_AVG_BITRATE, averageBitRate);
        if (StepFailed(hr, L"ConfigureH264EncoderMediaType : SetUINT32 MF_MT_AVG_BITRATE Failed 0x%x %d\r\n")) return hr;
        struct Copied {
            const GUID* key;
            const wchar_t* failed;
        };
        static const Copied kCopied[] = {
            {&MF_MT_FRAME_SIZE, L"ConfigureH264EncoderMediaType : CopyAttribute MF_MT_FRAME_SIZE Failed 0x%x %d\r\n"},
            {&MF_MT_FRAME_RATE, L"ConfigureH264EncoderMediaType : CopyAttribute MF_MT_FRAME_RATE Failed 0x%x %d\r\n"},
            {&MF_MT_PIXEL_ASPECT_RATIO,
             L"ConfigureH264EncoderMediaType : CopyAttribute MF_MT_PIXEL_ASPECT_RATIO Failed 0x%x %d\r\n"},
            {&MF_MT_INTERLACE_MODE,
             L"ConfigureH264EncoderMediaType : CopyAttribute MF_MT_INTERLACE_MODE  Failed 0x%x %d\r\n"},
        };
        // An attribute the input lacks is skipped without failure, so a type without a pixel
        // aspect ratio, for example, still gets through and the output simply carries none.
        for (const Copied& copied : kCopied) {
            hr = CopyAttribute(input, output.Get(), *copied.key);
            if (StepFailed(hr, copied.failed)) return hr;
        }
        hr = output->SetUINT32(MF_MT_MPEG2_PROFILE, mfgrab::kMp4H264Profile);
        if (StepFailed(hr, L"ConfigureH264EncoderMediaType : MF_MT_MPEG2_PROFILE Failed 0x%x %d\r\n")) return hr;
        // False when the camera already delivers H.264: the stream is then stored without
        // encoding, and both the sequence header here and the writer's input type below are left
        // out.
        const bool encodes = !IsH264();
        if (encodes) {
            hr = output->SetBlob(MF_MT_MPEG_SEQUENCE_HEADER, mfgrab::kMp4SequenceHeader, mfgrab::kMp4SequenceHeaderSize);
            if (StepFailed(hr, L"ConfigureH264EncoderMediaType : SetBlob Failed 0x%x %d\r\n")) return hr;
        }

        // The open mode replaces an existing file of this name, so its old content is lost from
        // here on, even if a later step fails. An E_ACCESSDENIED returned here reaches
        // OpenRecordTarget, which posts its own command for it.
        hr = seams.createFile(MF_ACCESSMODE_READWRITE, MF_OPENMODE_DELETE_IF_EXIST, MF_FILEFLAGS_NONE, path,
                              m_pByteStream.Put());
        if (StepFailed(hr, L"ConfigureSinkWriter : MFCreateFile Failed 0x%x %d\r\n")) return hr;
        // Set only once the file was really created. If the creation fails, the flag stays FALSE
        // and the clean-up leaves a file already at that path alone.
        m_bCreatedTarget = TRUE;
        // The null argument is the audio type: the file holds one video stream, which is why
        // stream 0 is used below.
        hr = seams.createMpeg4MediaSink(m_pByteStream.Get(), output.Get(), nullptr, m_pMediaSink.Put());
        if (StepFailed(hr, L"ConfigureSinkWriter : MFCreateMPEG4MediaSink Failed 0x%x %d\r\n")) return hr;
        ComPtr<IMFAttributes> attributes;
        hr = MFCreateAttributes(attributes.Put(), 1);
        if (StepFailed(hr, L"ConfigureSinkWriter : MFCreateAttributes Failed 0x%x %d\r\n")) return hr;
        hr = attributes->SetGUID(MF_TRANSCODE_CONTAINERTYPE, MFTranscodeContainerType_MPEG4);
        if (StepFailed(hr, L"ConfigureSinkWriter : Attribute SetGUID Failed 0x%x %d\r\n")) return hr;
        // Keeps the sink writer from loading hardware encoders.
        hr = attributes->SetUINT32(MF_READWRITE_ENABLE_HARDWARE_TRANSFORMS, FALSE);
        if (StepFailed(hr, L"ConfigureSinkWriter : Attribute SetUINT32 Failed 0x%x %d\r\n")) return hr;
        hr = seams.createSinkWriterFromMediaSink(m_pMediaSink.Get(), attributes.Get(), m_pWriter.Put());
        if (StepFailed(hr, L"ConfigureSinkWriter : MFCreateSinkWriterFromMediaSink Failed 0x%x %d\r\n")) return hr;
        // An H.264 camera stream gets no input type: its samples pass to the sink as they come.
        if (encodes) {
            hr = m_pWriter->SetInputMediaType(0, input, nullptr);
            if (FAILED(hr)) {
                // Released here, so writing never begins without a writer that took its input.
                m_pWriter.Reset();
                if (m_pTransform)
                    LOG(L"ConfigureSinkWriter : SetInputMediaType m_pTransfromMediaType != NULL failed0x%x %d\r\n", hr,
                        GetLastError());
                return hr;
            }
            if (m_pTransform) LOG(L"ConfigureSinkWriter : SetInputMediaType m_pTransfromMediaType success != NULL\r\n");
        }
        return S_OK;
    });
}

// Asks the reader for one sample and marks the capture as started if the request was accepted; on
// failure state and host notice stay as they were. It neither opens a target nor sets
// m_bWriterStarted.
HRESULT CMFSourceReader::CPlayVideoCapture() {
    return mfgrab::Guarded(L"CMFSourceReader...CPlayVideoCapture exception\r\n", E_FAIL, [&]() -> HRESULT {
        LOG(L"CMFSourceReader:: CPlayVideoCapture\r\n");
        if (!m_pSrcReader || !m_pSource) return E_FAIL;
        m_bFirstSample = TRUE;
        m_llBaseTime = 0;
        // A reader in asynchronous mode requires all four out parameters to be null; the sample
        // arrives later through OnReadSample.
        const HRESULT hr = m_pSrcReader->ReadSample(MF_SOURCE_READER_ANY_STREAM, 0, nullptr, nullptr, nullptr, nullptr);
        if (SUCCEEDED(hr)) {
            m_SourceReaderState = SOURCEREADER_CAPTURE_STARTED;
            LOG(L"CPlayVideoCapture::m_SourceReaderState is %d\r\n", m_SourceReaderState);
            PostNotify(hr);
        }
        return hr;
    });
}

// Ends the recording under the lock that the sample work also holds, so no sample can reach the
// writer halfway through finalizing. Reader, source and transform are not released here.
HRESULT CMFSourceReader::StopRecord() {
    LOG(L"SourceReader CStopVideoCapture::StopRecord ++\r\n");
    HRESULT hr = S_OK;
    Lock lock(m_critSec);
    mfgrab::Guarded(L"CStopVideoCapture Exception \r\n", [&] {
        LOG(L"CStopVideoCapture::StopRecord m_eCEState %d\r\n", m_SourceReaderState);
        // A refused stop changes nothing and posts no notice. A second stop after a successful one
        // ends here, because the state is by then SOURCEREADER_CAPTURE_STOPPED.
        if (!mfgrab::CanStopRecord(m_SourceReaderState)) {
            hr = MF_E_INVALIDREQUEST;
            return;
        }
        LOG(L"CStopVideoCapture::StopRecord m_eCEState after\r\n");
        // A raw frame recording has no writer; it skips this block and hr stays S_OK.
        if (m_pWriter) {
            // Completes the MP4 file; a failure still ends the recording, with the file incomplete.
            hr = m_pWriter->Finalize();
            if (FAILED(hr)) {
                LOG(L"CStopVideoCapture::StopRecord Finalize failed 0x%x %d\n", hr, GetLastError());
            } else {
                LOG(L"CStopVideoCapture::StopRecord Finalize success\r\n");
            }
            m_pWriter.Reset();
        }
        // These steps run whether or not Finalize succeeded; its result still reaches the host
        // through the notice and the caller through the return value.
        m_SourceReaderState = SOURCEREADER_CAPTURE_STOPPED;
        m_bWriterStarted = FALSE;
        PostNotify(hr);
        m_bRenderFrames = FALSE;
        m_bStreaming = FALSE;
        LOG(L"SourceReader CStopVideoCapture::StopRecord --\r\n");
    });
    return hr;
}

}  // namespace SourceReaderTechnique
