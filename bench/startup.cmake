# Start-up, from the open window to the first title frame shown, with every generated asset.
mw_add_benchmark(startup_benchmark SOURCES startup_benchmark.cpp LIBS mw_shell)
target_compile_definitions(startup_benchmark PRIVATE MW_ASSET_DIR="${CMAKE_BINARY_DIR}")
if(TARGET assets)
  add_dependencies(startup_benchmark assets)
endif()
