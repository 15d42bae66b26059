# Builds every target with the sanitizers named in MOVLET_SANITIZE. Each
# program carries their default options as well (stop at the first finding,
# the suppressions for libraries built without sanitizers), so a program a
# test starts with an environment of its own behaves the same.
add_compile_options(-fsanitize=${MOVLET_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=${MOVLET_SANITIZE})
# GCC's manual warns that its sanitizers make flow-based warnings misfire
# (seen: maybe-uninitialized in std::variant, mismatched-new-delete where a
# test replaces operator new); the build without sanitizers keeps both.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized -Wno-mismatched-new-delete)
endif()

add_library(movlet_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp)
target_compile_definitions(movlet_sanitizer_defaults PRIVATE MOVLET_SANITIZER_FOLDER="${CMAKE_CURRENT_LIST_DIR}")
link_libraries(movlet_sanitizer_defaults)
