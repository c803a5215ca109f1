# Embedding the editor's PNG images into the module, from one list file whose
# lines read "number file width height frames" (file relative to the image
# folder; '#' starts a comment).
#
# thud_embed_images(TARGET LIST_FILE IMAGE_DIR)
#   Adds a generated source to TARGET that carries every listed PNG's bytes
#   (.incbin into .rodata) and defines EmbeddedImages() (editor/EmbeddedImages.h).
#   Files with identical bytes are stored once (this covers one file listed under
#   two numbers). The object rebuilds when a PNG or the list changes.
#
# thud_write_image_rc(LIST_FILE IMAGE_DIR OUT_RC)
#   Writes a Windows resource script with one "number PNG path" line per entry.

function(_thud_read_image_list list_file out_numbers out_files)
  _thud_read_image_list_sizes(${list_file} _numbers _files _sizes)
  set(${out_numbers} ${_numbers} PARENT_SCOPE)
  set(${out_files} ${_files} PARENT_SCOPE)
endfunction()

# As above, plus "width, height, frames" per entry in out_sizes.
function(_thud_read_image_list_sizes list_file out_numbers out_files out_sizes)
  file(STRINGS ${list_file} _lines REGEX "^[ \t]*[0-9]")
  set(_numbers)
  set(_files)
  set(_sizes)
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "#.*" "" _line "${_line}")
    string(STRIP "${_line}" _line)
    string(REGEX MATCH "^([0-9]+)[ \t]+([^ \t]+)[ \t]+([0-9]+)[ \t]+([0-9]+)[ \t]+([0-9]+)" _m
      "${_line}")
    if(NOT _m)
      message(FATAL_ERROR "${list_file}: cannot read line '${_line}'")
    endif()
    list(APPEND _numbers ${CMAKE_MATCH_1})
    list(APPEND _files ${CMAKE_MATCH_2})
    list(APPEND _sizes "${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}, ${CMAKE_MATCH_5}")
  endforeach()
  set(${out_numbers} ${_numbers} PARENT_SCOPE)
  set(${out_files} ${_files} PARENT_SCOPE)
  set(${out_sizes} ${_sizes} PARENT_SCOPE)
endfunction()

function(thud_embed_images target list_file image_dir)
  _thud_read_image_list_sizes(${list_file} _numbers _files _sizes)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  set(_asm "")
  set(_decls "")
  set(_rows "")
  set(_hashes)
  set(_pngs)
  set(_blobs 0)
  list(LENGTH _numbers _count)
  math(EXPR _last "${_count} - 1")
  foreach(_i RANGE ${_last})
    list(GET _numbers ${_i} _number)
    list(GET _files ${_i} _file)
    list(GET _sizes ${_i} _size)
    set(_path ${image_dir}/${_file})
    if(NOT EXISTS ${_path})
      message(FATAL_ERROR "image ${_number}: ${_path} is missing")
    endif()
    # A changed PNG re-runs this step, so the sharing of identical bytes stays right.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_path})
    file(SHA256 ${_path} _hash)
    list(FIND _hashes ${_hash} _blob)
    if(_blob EQUAL -1)
      set(_blob ${_blobs})
      math(EXPR _blobs "${_blobs} + 1")
      list(APPEND _hashes ${_hash})
      list(APPEND _pngs ${_path})
      set(_sym thud_image_${_blob})
      string(APPEND _asm
        "    \".balign 16\\n\"\n"
        "    \".globl ${_sym}_begin\\n.hidden ${_sym}_begin\\n${_sym}_begin:\\n\"\n"
        "    \".incbin \\\"${_path}\\\"\\n\"\n"
        "    \".globl ${_sym}_end\\n.hidden ${_sym}_end\\n${_sym}_end:\\n\"\n")
      string(APPEND _decls
        "extern \"C\" const unsigned char ${_sym}_begin[];\n"
        "extern \"C\" const unsigned char ${_sym}_end[];\n")
    endif()
    string(APPEND _rows
      "    {${_number}, \"${_file}\", thud_image_${_blob}_begin, thud_image_${_blob}_end, ${_size}},\n")
  endforeach()

  set(_out ${CMAKE_CURRENT_BINARY_DIR}/EmbeddedImageData.cpp)
  file(CONFIGURE OUTPUT ${_out} @ONLY CONTENT
"// Generated from images.list by cmake/EmbedImages.cmake; do not edit.
// The PNG bytes live in read-only data; identical files are stored once.
#include \"editor/EmbeddedImages.h\"

asm(\".pushsection .rodata.thud_images,\\\"a\\\",@progbits\\n\"
@_asm@    \".popsection\\n\");

@_decls@
namespace {
const EmbeddedImage table[] = {
@_rows@};
} // namespace

const EmbeddedImage* EmbeddedImages(size_t* count) {
  *count = sizeof(table) / sizeof(table[0]);
  return table;
}
")
  target_sources(${target} PRIVATE ${_out})
  set_source_files_properties(${_out} PROPERTIES OBJECT_DEPENDS "${_pngs}")
endfunction()

function(thud_write_image_rc list_file image_dir out_rc)
  _thud_read_image_list(${list_file} _numbers _files)
  set(_text "// Generated from images.list by cmake/EmbedImages.cmake; do not edit.\n")
  foreach(_number _file IN ZIP_LISTS _numbers _files)
    string(APPEND _text "${_number} PNG \"${image_dir}/${_file}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT ${out_rc} CONTENT "${_text}" @ONLY)
endfunction()
