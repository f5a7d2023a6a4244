# One frame's drawing work: clear, the full-screen backdrop, ten sprites, the flip's upload.
mw_add_benchmark(frame_benchmark SOURCES frame_benchmark.cpp LIBS mw_graphics)
