# The libraries of the Windows cross build, from the folder scripts/windows-deps
# fills (LKP_WINDOWS_DEPS): Boost's headers (Boost.Regex is header-only in
# 1.81), pugixml built from its sources, CLI11's headers, Google Benchmark
# built from its sources. GoogleTest comes from tests/CMakeLists.txt, built
# from Debian's sources of it.
if(NOT LKP_WINDOWS_DEPS OR NOT EXISTS ${LKP_WINDOWS_DEPS}/.complete)
  message(FATAL_ERROR "LKP_WINDOWS_DEPS (${LKP_WINDOWS_DEPS}) holds no libraries: run scripts/windows-deps first")
endif()

# Imported, as find_package(Boost) makes them, so that the installed package
# names them the same way.
add_library(Boost::headers INTERFACE IMPORTED GLOBAL)
target_include_directories(Boost::headers SYSTEM INTERFACE ${LKP_WINDOWS_DEPS}/boost/usr/include)
add_library(Boost::regex INTERFACE IMPORTED GLOBAL)
target_link_libraries(Boost::regex INTERFACE Boost::headers)

add_library(lkp_pugixml STATIC ${LKP_WINDOWS_DEPS}/pugixml/src/pugixml.cpp)
target_include_directories(lkp_pugixml SYSTEM PUBLIC ${LKP_WINDOWS_DEPS}/pugixml/src)
add_library(pugixml::pugixml ALIAS lkp_pugixml)

add_library(lkp_cli11 INTERFACE)
target_include_directories(lkp_cli11 SYSTEM INTERFACE ${LKP_WINDOWS_DEPS}/cli11/usr/include)
add_library(CLI11::CLI11 ALIAS lkp_cli11)
set(CLI11_FOUND TRUE)

# Google Benchmark for the benchmarks, built from its sources (std::regex for
# the filters, the static library's definitions).
if(LKP_BUILD_BENCH)
  file(GLOB lkp_benchmark_srcs ${LKP_WINDOWS_DEPS}/benchmark/src/*.cc)
  list(REMOVE_ITEM lkp_benchmark_srcs ${LKP_WINDOWS_DEPS}/benchmark/src/benchmark_main.cc)
  add_library(lkp_benchmark STATIC ${lkp_benchmark_srcs})
  target_include_directories(lkp_benchmark SYSTEM PUBLIC ${LKP_WINDOWS_DEPS}/benchmark/include)
  target_compile_definitions(lkp_benchmark PUBLIC BENCHMARK_STATIC_DEFINE
                             PRIVATE HAVE_STD_REGEX HAVE_STEADY_CLOCK)
  target_link_libraries(lkp_benchmark PUBLIC shlwapi)
  add_library(benchmark::benchmark ALIAS lkp_benchmark)
  add_library(lkp_benchmark_main STATIC ${LKP_WINDOWS_DEPS}/benchmark/src/benchmark_main.cc)
  target_link_libraries(lkp_benchmark_main PUBLIC lkp_benchmark)
  add_library(benchmark::benchmark_main ALIAS lkp_benchmark_main)
endif()
