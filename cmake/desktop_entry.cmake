# cmake -DMSGFMT=... -DTEMPLATE=... -DOUT=... -DPO="a.po;b.po" -P desktop_entry.cmake
# The desktop entry with every language's Name, GenericName and Comment
# (Name[en]=...), merged in by gettext's msgfmt from the catalogues.
set(current ${TEMPLATE})
set(n 0)
foreach(po ${PO})
  get_filename_component(code ${po} NAME_WE)
  math(EXPR n "${n} + 1")
  set(next ${OUT}.${n})
  execute_process(COMMAND ${MSGFMT} --desktop --template=${current} -l ${code} -o ${next} ${po}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "msgfmt could not merge ${po} into the desktop entry")
  endif()
  set(current ${next})
endforeach()
configure_file(${current} ${OUT} COPYONLY)
