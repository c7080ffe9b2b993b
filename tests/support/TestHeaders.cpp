// The source of the test programs' precompiled header (cmake/Testing.cmake): the header itself is
// all it holds.
