# Writes the page with the size and SHA-256 of the data it preloads:
#   cmake -DPAGE=index.html -DDATA=marlo-and-wren.data -DOUT=build/index.html -P page.cmake
file(SIZE ${DATA} MW_DATA_SIZE)
file(SHA256 ${DATA} MW_DATA_SHA256)
configure_file(${PAGE} ${OUT} @ONLY)
