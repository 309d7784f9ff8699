// The source of the target that precompiles GoogleTest's header for every
// test program; it holds no code of its own.
