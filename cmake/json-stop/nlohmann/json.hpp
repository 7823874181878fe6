// The one-file-at-a-time check's stop (see cmake/syntax-only): its first part
// checks a file up to where the file first includes the JSON library. A
// parse-time error, not #error: the compiler reads a file's every token before
// it parses any, so only the parser stops where this stands.
static_assert(false, "vorn-check-stop: the precompiled part starts here");
