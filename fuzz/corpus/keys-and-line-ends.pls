FILE2=bfile1=aFileName File3=c
x

