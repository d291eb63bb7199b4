[playlist]
File1=C:\Music\a.mp3
File2=x=y
NumberOfEntries= 2 
CashedInfo=1
Version=2
