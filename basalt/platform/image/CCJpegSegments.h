#pragma once
// The walk over a JPEG file's header segments, shared by every reader that
// wants something from the header without decoding the picture (the frame
// size, the Exif block). It needs no codec, so code above the engine can
// use it too.

#include <cstddef>
#include <functional>

namespace basalt {

// Called with a header segment's marker (the byte after 0xFF) and its body
// (the bytes after the two length bytes); returns true to go on to the
// next segment, false to stop there.
using CCJpegSegmentVisitor = std::function<bool(unsigned marker, const unsigned char* body, size_t bodyLength)>;

// Hands visit each segment of a JPEG's header in file order, from after the
// start of image up to the start of scan or the end of image. Fill bytes
// and the stand-alone markers (TEM, RST0 to RST7) are stepped over unseen.
// Every segment length is checked against the bytes left, so a body never
// reaches past the data; the walk ends at the first damage, and it steps
// forward on every segment, so it costs at most one pass over the data.
// Returns true when visit stopped the walk, false when the header ended,
// was damaged, or the bytes are no JPEG.
bool ccForEachJpegHeaderSegment(const unsigned char* data, size_t length, const CCJpegSegmentVisitor& visit);

// The size a JPEG's frame header gives, read without the decoder (which
// refuses a side past kMaxJpegSide without saying the size); false when no
// frame header is found within the file.
bool ccReadJpegSize(const unsigned char* data, size_t length, int& width, int& height);

}  // namespace basalt
