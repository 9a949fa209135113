@echo off
rem The C compiler of orvikc, which calls it as: cc64.bat out2.c -o out2_tcc.exe
rem The README quotes the line that starts tcc as the one to replace, so change the two together;
rem tests/docs/map_test.py holds them to that.
rem For faster programs, replace the next line with: gcc -O2 %*
"%~dp0tcc\tcc.exe" %*
exit /b %errorlevel%
