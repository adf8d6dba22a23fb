/* PICTAKE's .COM: the layout of dos/com.ld, but the code that runs only at
   start (the command line, the machine check, the base name's path work and
   its lead-byte test, the usage text) is placed last in the image, and the buffers that only a
   capture uses are placed over it. That code has run and returned before
   the first capture writes any of those buffers: pictake_main reads the
   command line, then calls run_capture, which allocates, and only
   save_screen (in -now mode) or the hotkey handler (resident) fill them. So
   the memory the program keeps while the interpreter runs holds that code's
   bytes only once, as the capture's buffers.

   Memory, from offset 100h:
     .entry .text .rodata .data   resident code and data (in the file)
     .transient                   start-up-only code and data (in the file,
                                  last), then .transient_bss
     .scratch                     the capture's buffers, over .transient
     .bss                         the rest of the zero-initialised data
     near heap, main stack

   .entry holds the code that refers to .transient and stays while it is
   overwritten: the assembly start-up (at 100h, where DOS enters), and the
   two functions that call into .transient and stay on the stack,
   startup_main and pictake_main. Every other reference into .transient from
   resident code is an error (NOCROSSREFS_TO below), so no call can reach
   code that a capture has overwritten.

   The start-up code clears .bss itself (DOS does not zero a .COM's memory);
   .transient_bss and .scratch need no clearing: their contents are written
   before they are read. Linked as ELF so that --gc-sections works; objcopy
   -O binary then takes the image from offset 100h on: the loaded sections
   are contiguous, so no .bss comes into the file. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

SECTIONS
{
  . = 0x100;
  .entry : {
    *(.text.startup_entry)
    *platform/dos/startup.o(.text .text.*)
    *pictake/pictake_main.o(.text .text.*)
  }
  .text : {
    EXCLUDE_FILE(*pictake/command_line.o *pictake/usage.o *common/machine.o *platform/dos/dos_info.o
                 *runtime/path.o *runtime/dbcs.o *runtime/strtol.o *runtime/command_tail.o *runtime/keyword.o)
      *(.text .text.*)
  }
  .rodata : {
    EXCLUDE_FILE(*pictake/command_line.o *pictake/usage.o *common/machine.o *platform/dos/dos_info.o
                 *runtime/path.o *runtime/dbcs.o *runtime/strtol.o *runtime/command_tail.o *runtime/keyword.o
                 *platform/dos/startup.o)
      *(.rodata .rodata.*)
  }
  .data : {
    EXCLUDE_FILE(*pictake/command_line.o *pictake/usage.o *common/machine.o *platform/dos/dos_info.o
                 *runtime/path.o *runtime/dbcs.o *runtime/strtol.o *runtime/command_tail.o *runtime/keyword.o
                 *platform/dos/startup.o)
      *(.data .data.*)
  }

  __overlay_start = .;
  .transient : {
    *pictake/command_line.o(.text .text.* .rodata .rodata.* .data .data.*)
    *pictake/usage.o(.text .text.* .rodata .rodata.* .data .data.*)
    *common/machine.o(.text .text.* .rodata .rodata.* .data .data.*)
    *runtime/path.o(.text .text.* .rodata .rodata.* .data .data.*)
    *runtime/dbcs.o(.text .text.* .rodata .rodata.* .data .data.*)
    *runtime/strtol.o(.text .text.* .rodata .rodata.* .data .data.*)
    *runtime/command_tail.o(.text .text.* .rodata .rodata.* .data .data.*)
    *platform/dos/dos_info.o(.text .text.* .rodata .rodata.* .data .data.*)
    *runtime/keyword.o(.text .text.* .rodata .rodata.* .data .data.*)
    /* The messages of a start-up that cannot go on (old processor, too
       little memory). */
    *platform/dos/startup.o(.rodata .rodata.* .data .data.*)
  }
  /* The argument list is read only while the command line is, and the
     lead-byte table only while the base name is worked out (the capture
     appends digits to a name already cut on whole characters). */
  .transient_bss (NOLOAD) : {
    *platform/dos/startup.o(.bss.*argument_list* .bss.*program_name*)
    *runtime/dbcs.o(.bss .bss.*)
  }
  __transient_end = .;

  /* The capture's buffers: the decoder's tables (worked out on the first
     capture, kept afterwards), the band line, the plane lines and the text
     row; the header buffer shares the text row's memory, as the header is
     written before any row is laid out. */
  . = __overlay_start;
  .scratch (NOLOAD) : {
    *(.bss.plane_byte_spreads .bss.byte_masks .bss.plane_line_buffers .bss.band_line_pixels)
    __row_scratch = .;
    *(.bss.text_row)
  }
  __scratch_end = .;
  . = __row_scratch;
  .header_scratch (NOLOAD) : {
    *pictake/capture.o(.bss.*header_buffer*)
  }
  . = MAX(MAX(__scratch_end, .), __transient_end);

  . = ALIGN(2);
  __bss_start = .;
  .bss (NOLOAD) : { *(.bss .bss.*) *(COMMON) }
  . = ALIGN(16);
  __bss_end = .;
  /* The near heap starts with 2 bytes and grows into the unused part of the
     stack area below; the main stack is 3072 bytes. */
  __heap_start = .;
  __stack_top = __heap_start + 2 + 3072;
  /* The program's DOS memory block, in paragraphs, PSP included. */
  __block_paragraphs = (__stack_top + 15) / 16;
  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.init_array*) *(.fini_array*) }
}

NOCROSSREFS_TO(.transient .text .rodata .data)
