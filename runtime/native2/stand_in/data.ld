/* How .data begins in a program that carries the runtime. The literals are here because their slots
   are written to, and this linker never makes .rdata writable. */
KEEP(*(.rt2.state))
rt2_globals_begin = .;
KEEP(*(.rt2.globals))
rt2_globals_end = .;
rt2_literals_begin = .;
*(.data$*rt2_literal*)
rt2_literals_end = .;
