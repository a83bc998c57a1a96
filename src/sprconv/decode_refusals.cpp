/*
 * Throws the refusals that picture decoding shares as UserError, each message starting with the
 * file's name.
 */
#include "sprconv/decode.h"
#include "sprconv/messages.h"
#include "sprconv/picture_decoders.h"

void ThrowUnreadable(const std::string& name, const std::string& reason) {
  throw UserError(name + ": not a picture sprconv can read (" + reason + ")");
}

void ThrowTooLarge(const std::string& name) {
  throw UserError(name + ": the picture is larger than the " +
                  std::to_string(kLargestPicturePixels) + " pixels sprconv takes");
}

void CheckPictureSize(int64_t width, int64_t height, const std::string& name) {
  if (width < 1 || height < 1) throw UserError(name + ": the picture has no pixels");
  // Both sides are at least 1 here and are multiplied in 64 bits. A picture of 8192 x 8192 is
  // exactly the limit and passes.
  if (width * height > kLargestPicturePixels) ThrowTooLarge(name);
}
