# Prints every function's answer from hoverhue.dll, through ctypes. The
# Python's bitness picks the build: 64-bit Python loads the win64 DLL.
#   py hoverhue.py C:\path\to\hoverhue.dll
import ctypes
import sys

lib = ctypes.CDLL(sys.argv[1])  # CDLL: the C calling convention
for name in ('init', 'mousex', 'mousey', 'colourHex'):
    function = getattr(lib, name)
    function.restype = ctypes.c_char_p  # copies the text into bytes
    print(name + ':', function().decode('ascii'))
