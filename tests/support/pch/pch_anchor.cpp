// The precompiled headers' target needs a source of its own to compile them
// with; the test targets reuse what it precompiles.
