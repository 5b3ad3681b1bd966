// Compiles precompiled headers that other targets reuse; it holds no code of its own.
