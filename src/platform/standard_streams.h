#pragma once

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null. A program started with one
// of them closed would otherwise hand that number to the next file it opens, and then write its
// messages into that file, or start its commands with nowhere for their output to go.
void OpenStandardStreams();
