// tcc copies every struct by calling memmove, and generated code does little else but copy a Val.
// The C library's memmove spends longer on choosing a method than on 16 bytes, so programs built by
// tcc get this one, which halves their running time.
//
// It moves the tag and the payload apart, as they were stored: a load that spans two recent stores
// has to wait for both. Other sizes go to memcpy, which in msvcrt.dll allows overlap as well.
#if defined(__TINYC__) && defined(__x86_64__)
__asm__(
    ".text\n"
    ".globl memmove\n"
    "memmove:\n"  // rcx = target, rdx = source, r8 = size
    "  cmp $16, %r8\n"
    "  jne memcpy\n"
    "  mov (%rdx), %eax\n"
    "  mov 4(%rdx), %r8d\n"
    "  mov 8(%rdx), %rdx\n"
    "  mov %eax, (%rcx)\n"
    "  mov %r8d, 4(%rcx)\n"
    "  mov %rdx, 8(%rcx)\n"
    "  mov %rcx, %rax\n"
    "  ret\n");
#endif
