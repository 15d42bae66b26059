# Builds every target with the sanitizers named in MOVLET_SANITIZE. Each
# program stops at the first finding, with its stack, also when a test starts
# it with an environment of its own: the compile flags and the default
# options linked into every program see to it.
add_compile_options(-fsanitize=${MOVLET_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=${MOVLET_SANITIZE})
# GCC's manual warns that its sanitizers make flow-based warnings misfire
# (seen: maybe-uninitialized in std::variant, mismatched-new-delete where a
# test replaces operator new); the build without sanitizers keeps both.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized -Wno-mismatched-new-delete)
endif()

add_library(movlet_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp)
link_libraries(movlet_sanitizer_defaults)
